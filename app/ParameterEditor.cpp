#include "app/ParameterEditor.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <QStyledItemDelegate>
#include <algorithm>
#include <cstdlib>

namespace {

constexpr int editorRowHeight = 25;
// How near the grid line a press takes the boundary, and how narrow a column may get.
constexpr int boundaryGrip = 3;
constexpr int narrowestColumn = 12;

// Each value's editor: a line edit with its row's mask, copying every change
// into the cell at once.
class TValueDelegate : public QStyledItemDelegate {
public:
    explicit TValueDelegate(TParameterEditor* editor)
        : QStyledItemDelegate(editor), editor_(editor) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        if (!index.data().toString().isEmpty()) {
            line->setInputMask(editor_->EditMask(index.row()));
        }
        line->setProperty("row", index.row());
        connect(line, &QLineEdit::textEdited, this,
                [this, line] { emit const_cast<TValueDelegate*>(this)->commitData(line); });
        line->installEventFilter(editor_);
        return line;
    }
    void setEditorData(QWidget* widget, const QModelIndex& index) const override {
        // The cell taking what the editor holds must not reset the editor
        // (and its cursor) in the middle of the operator's typing.
        auto* line = static_cast<QLineEdit*>(widget);
        if (line->text() != index.data().toString()) {
            line->setText(index.data().toString());
        }
    }
    void setModelData(QWidget* widget, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        // Blanks of the mask left unfilled are not part of the value.
        model->setData(index, static_cast<QLineEdit*>(widget)->text());
    }

protected:
    // Every keystroke is committed already; Enter belongs to the window's
    // handler and must not copy the editor back over a cell it rewrote.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                return false;
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    TParameterEditor* editor_;
};

} // namespace

QString QtInputMaskOf(const QString& mask) {
    QString qt;
    for (const QChar c : mask) {
        if (c == '9') {
            qt += '0';
        } else if (c == '0') {
            qt += '9';
        } else {
            qt += '\\';
            qt += c;
        }
    }
    return qt;
}

TParameterEditor::TParameterEditor(QWidget* parent) : QTableWidget(2, 2, parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(editorRowHeight);
    verticalHeader()->setDefaultSectionSize(editorRowHeight);
    // The operator may drag the boundary between the columns.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLayoutDirection(Qt::RightToLeft);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    setItemDelegateForColumn(1, new TValueDelegate(this));
    viewport()->setMouseTracking(true);
    for (int row = 0; row < 2; ++row) {
        auto* key = new QTableWidgetItem;
        key->setFlags(Qt::ItemIsEnabled);
        key->setBackground(palette().button());
        key->setForeground(palette().buttonText());
        setItem(row, 0, key);
        auto* value = new QTableWidgetItem;
        value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        setItem(row, 1, value);
        openPersistentEditor(value);
    }
}

void TParameterEditor::SetKey(int row, const QString& text) {
    item(row, 0)->setText(text);
}

QString TParameterEditor::Key(int row) const {
    return item(row, 0)->text();
}

void TParameterEditor::SetValue(int row, const QString& text) {
    // An empty value shows nothing: a mask's literals (the separator) would
    // otherwise stand alone in the cell before any record is shown.
    if (QLineEdit* line = ValueEditor(row)) {
        const QString mask = text.isEmpty() ? QString() : masks_[row];
        if (line->inputMask() != mask) {
            line->setInputMask(mask);
        }
    }
    item(row, 1)->setText(text);
    if (QLineEdit* line = ValueEditor(row); line != nullptr && line->text() != text) {
        line->setText(text);
    }
}

QString TParameterEditor::Value(int row) const {
    return item(row, 1)->text();
}

int TParameterEditor::ClientWidth() const {
    return width() - 2 * frameWidth();
}

void TParameterEditor::SetEditMask(int row, const QString& qtInputMask) {
    masks_[row] = qtInputMask;
    SetValue(row, Value(row));
}

QString TParameterEditor::EditMask(int row) const {
    return masks_[row];
}

QLineEdit* TParameterEditor::ValueEditor(int row) const {
    return qobject_cast<QLineEdit*>(cellWidget(row, 1) ? cellWidget(row, 1)
                                                       : indexWidget(model()->index(row, 1)));
}

void TParameterEditor::changeEvent(QEvent* event) {
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        for (int row = 0; row < rowCount(); ++row) {
            setRowHeight(row, editorRowHeight);
        }
    }
}

bool TParameterEditor::eventFilter(QObject* watched, QEvent* event) {
    auto* line = qobject_cast<QLineEdit*>(watched);
    if (line != nullptr) {
        const int row = line->property("row").toInt();
        if (event->type() == QEvent::FocusIn) {
            // The row being edited is the selected one.
            setCurrentCell(row, 1);
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                setCurrentCell(row, 1);
                emit enterPressed(row, key->modifiers());
            }
        }
    }
    return QTableWidget::eventFilter(watched, event); // the editor's own handling follows
}

void TParameterEditor::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const int row = std::max(currentRow(), 0);
        emit enterPressed(row, event->modifiers());
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

int TParameterEditor::ColumnBoundary() const {
    // Where the columns are drawn, whichever way they are laid out: the
    // boundary is the left edge of the column on the right.
    return std::max(visualRect(model()->index(0, 0)).left(),
                    visualRect(model()->index(0, 1)).left());
}

bool TParameterEditor::nearBoundary(int x) const {
    return std::abs(x - ColumnBoundary()) <= boundaryGrip;
}

void TParameterEditor::dragBoundaryTo(int x) {
    const int left0 = visualRect(model()->index(0, 0)).left();
    const int left1 = visualRect(model()->index(0, 1)).left();
    const int left = std::min(left0, left1);
    const int total = columnWidth(0) + columnWidth(1);
    const int leftWidth = std::clamp(x - left, narrowestColumn, total - narrowestColumn);
    const int leftColumn = left0 < left1 ? 0 : 1;
    setColumnWidth(leftColumn, leftWidth);
    setColumnWidth(1 - leftColumn, total - leftWidth);
}

bool TParameterEditor::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && nearBoundary(mouse->position().toPoint().x())) {
            draggingBoundary_ = true;
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        const int x = static_cast<QMouseEvent*>(event)->position().toPoint().x();
        if (draggingBoundary_) {
            dragBoundaryTo(x);
            return true;
        }
        if (nearBoundary(x)) {
            viewport()->setCursor(Qt::SplitHCursor);
        } else {
            viewport()->unsetCursor();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (draggingBoundary_) {
            draggingBoundary_ = false;
            return true;
        }
        break;
    default:
        break;
    }
    return QTableWidget::viewportEvent(event);
}
