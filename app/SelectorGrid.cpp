#include "app/SelectorGrid.h"

#include "app/ConfigTableModel.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int gridRowHeight = 20;

// The fixed number column is drawn as the title row is: a header's face.
class TFixedColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Other columns keep the standard painting. The number cell is painted whole here, so it shows
    // no selection or focus mark.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (index.column() != TConfigTableModel::NumberColumn) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The fixed cells are never enabled items: draw them with the
        // enabled colours of a header's face, not greyed.
        const QPalette& palette = option.widget ? option.widget->palette() : option.palette;
        painter->fillRect(option.rect, palette.brush(QPalette::Active, QPalette::Button));
        painter->setPen(palette.color(QPalette::Active, QPalette::ButtonText));
        painter->drawText(option.rect.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data().toString());
    }
};

// The title row: a row's height, its sections as wide as the grid makes its
// columns. Qt's own header measures each title in a bold face for a
// highlight this grid never shows, and would load that face to do it.
class TTitleRow : public QHeaderView {
public:
    explicit TTitleRow(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override {
        return {sectionSize(logicalIndex), gridRowHeight};
    }
};

} // namespace

TSelectorGrid::TSelectorGrid(QWidget* parent) : QTableView(parent) {
    setHorizontalHeader(new TTitleRow(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(gridRowHeight);
    verticalHeader()->setMinimumSectionSize(gridRowHeight);
    QHeaderView* titles = horizontalHeader();
    titles->setSectionResizeMode(QHeaderView::Fixed);
    titles->setHighlightSections(false);
    titles->setSectionsClickable(false);
    titles->setFixedHeight(gridRowHeight);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->viewport()->installEventFilter(this);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The operator's clicks only make a cell current; the grid highlights the row itself.
    setSelectionMode(QAbstractItemView::NoSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setShowGrid(true);
    setCornerButtonEnabled(false);
    setItemDelegate(new TFixedColumnDelegate(this));
}

// Models must be set through here: setModel gives the view a new selection model, so the
// connection is made after it, to the new one.
void TSelectorGrid::SetModel(TConfigTableModel* model) {
    model_ = model;
    setModel(model);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TSelectorGrid::onCurrentChanged);
}

QString TSelectorGrid::Cell(int row, int column) const {
    if (model_ == nullptr) {
        return {};
    }
    if (row == 0) {
        return model_->headerData(column, Qt::Horizontal).toString();
    }
    return model_->index(row - 1, column).data().toString();
}

QRect TSelectorGrid::CellRect(int row, int column) const {
    if (row == 0) {
        // Viewport coordinates: the titles lie above the viewport, so with a height of 20 row 0
        // starts at y = -20.
        return {columnViewportPosition(column), -horizontalHeader()->height(), columnWidth(column),
                horizontalHeader()->height()};
    }
    return visualRect(model()->index(row - 1, column));
}

void TSelectorGrid::MoveHighlight(int row) {
    if (model() == nullptr) {
        return;
    }
    // Row 0 or a row past the end means no highlight: the current cell and the selection are both
    // dropped.
    const bool inTable = row >= 1 && row <= model()->rowCount();
    const QModelIndex at = inTable ? model()->index(row - 1, 1) : QModelIndex();
    {
        // Unblocked, currentChanged would run onCurrentChanged and pass for a click of the
        // operator. The block ends before select(), so the view hears of the new selection; the
        // update() at the end repaints for the move it did not hear of.
        const QSignalBlocker quiet(selectionModel());
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    }
    if (inTable) {
        // Covers columns 1 and 2. The NoSelection mode limits the operator's input, not direct
        // calls on the selection model.
        const QItemSelection cells(at, model()->index(row - 1, 2));
        selectionModel()->select(cells, QItemSelectionModel::ClearAndSelect);
        scrollTo(at);
    } else {
        selectionModel()->clearSelection();
    }
    viewport()->update();
}

// Takes a grid row from 1 up. Unlike MoveHighlight it lets currentChanged through, so a move to
// another cell emits cellSelected.
void TSelectorGrid::setCurrentCell(int row, int column) {
    setCurrentIndex(model()->index(row - 1, column));
}

int TSelectorGrid::HighlightedRow() const {
    // The highlight lies within one row, so its first cell is enough to tell which; 0 means none.
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? 0 : rows.front().row() + 1;
}

void TSelectorGrid::onCurrentChanged(const QModelIndex& current, const QModelIndex&) {
    if (!current.isValid() || current.column() == TConfigTableModel::NumberColumn) {
        return;
    }
    emit cellSelected(current.row() + 1, current.column());
}

void TSelectorGrid::mousePressEvent(QMouseEvent* event) {
    // Read before the base class moves it. If the cell stays the same, currentChanged is silent
    // and the signal is sent below; if it moves, onCurrentChanged has already sent it, so a click
    // is not reported twice.
    const QModelIndex before = currentIndex();
    QTableView::mousePressEvent(event);
    // A click on the current cell selects it again, as a click on any other does.
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && at == before && at.column() != TConfigTableModel::NumberColumn) {
        emit cellSelected(at.row() + 1, at.column());
    }
}

void TSelectorGrid::keyPressEvent(QKeyEvent* event) {
    const int row = currentIndex().isValid() ? currentIndex().row() + 1 : 0;
    const auto keyed = [&](int column) {
        const QRect cell = CellRect(row, column);
        emit cellKeyed(row, column, viewport()->mapToGlobal(cell.center()));
    };
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit editorAsked();
        break;
    case Qt::Key_F2:
        if (row > 0) {
            keyed(TConfigTableModel::NameColumn);
        }
        break;
    case Qt::Key_Space:
        if (row > 0) {
            keyed(TConfigTableModel::MarkColumn);
        }
        break;
    default:
        QTableView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TSelectorGrid::setRowHeights() {
    verticalHeader()->setMinimumSectionSize(gridRowHeight);
    verticalHeader()->setDefaultSectionSize(gridRowHeight);
    horizontalHeader()->setFixedHeight(gridRowHeight);
}

void TSelectorGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The title row is drawn in the grid's font, as its cells are: Qt's
        // header would keep a font of its class's own.
        horizontalHeader()->setFont(font());
        // Rows keep their height whatever the font.
        setRowHeights();
    }
}

void TSelectorGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // The cell under the pointer by the view's own mapping, whatever the
    // window frame around it.
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at.y());
    // Model row 0 is reported as 1. Below the last row the answer stays -1, as adding 1 would give
    // 0, the title row.
    emit gridDoubleClicked(row < 0 ? -1 : row + 1, columnAt(at.x()),
                           event->globalPosition().toPoint());
    event->accept();
}

bool TSelectorGrid::eventFilter(QObject* watched, QEvent* event) {
    // A double click on the titles: row 0, the column under the pointer.
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int column = horizontalHeader()->logicalIndexAt(mouse->position().toPoint());
        emit gridDoubleClicked(0, column, mouse->globalPosition().toPoint());
        // True ends the event here, so the header does not handle it as well.
        return true;
    }
    return QTableView::eventFilter(watched, event);
}
