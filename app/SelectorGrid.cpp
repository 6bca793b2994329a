#include "app/SelectorGrid.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>

namespace {

constexpr int gridRowHeight = 20;

bool isFixed(int row, int column) {
    return row == 0 || column == 0;
}

} // namespace

TSelectorGrid::TSelectorGrid(int rowCount, QWidget* parent) : QTableWidget(rowCount, 3, parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(gridRowHeight);
    verticalHeader()->setMinimumSectionSize(gridRowHeight);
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
    for (int row = 0; row < rowCount; ++row) {
        for (int column = 0; column < 3; ++column) {
            SetCell(row, column, QString());
        }
    }
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TSelectorGrid::onCurrentChanged);
}

void TSelectorGrid::SetCell(int row, int column, const QString& text) {
    QTableWidgetItem* cell = item(row, column);
    if (cell == nullptr) {
        cell = new QTableWidgetItem;
        if (isFixed(row, column)) {
            // Fixed cells cannot be made current: keyboard moves skip them.
            cell->setFlags(Qt::NoItemFlags);
            cell->setBackground(palette().button());
            cell->setForeground(palette().buttonText());
        } else {
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        setItem(row, column, cell);
    }
    cell->setText(text);
}

QString TSelectorGrid::Cell(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell != nullptr ? cell->text() : QString();
}

void TSelectorGrid::highlight(int row) {
    const QItemSelection cells(model()->index(row, 1), model()->index(row, 2));
    selectionModel()->select(cells, QItemSelectionModel::ClearAndSelect);
}

void TSelectorGrid::MoveHighlight(int row) {
    {
        const QSignalBlocker quiet(selectionModel());
        selectionModel()->setCurrentIndex(model()->index(row, 1), QItemSelectionModel::NoUpdate);
    }
    highlight(row);
    viewport()->update();
}

int TSelectorGrid::HighlightedRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : 0;
}

void TSelectorGrid::onCurrentChanged(const QModelIndex& current, const QModelIndex&) {
    if (!current.isValid() || isFixed(current.row(), current.column())) {
        return;
    }
    highlight(current.row());
    emit cellSelected(current.row(), current.column());
}

void TSelectorGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex before = currentIndex();
    QTableWidget::mousePressEvent(event);
    // A click on the current cell selects it again, as a click on any other does.
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && at == before && !isFixed(at.row(), at.column())) {
        highlight(at.row());
        emit cellSelected(at.row(), at.column());
    }
}

void TSelectorGrid::changeEvent(QEvent* event) {
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Rows keep their height whatever the font.
        verticalHeader()->setMinimumSectionSize(gridRowHeight);
        verticalHeader()->setDefaultSectionSize(gridRowHeight);
        for (int row = 0; row < rowCount(); ++row) {
            setRowHeight(row, gridRowHeight);
        }
    }
}

void TSelectorGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // The cell under the pointer by the view's own mapping, whatever the
    // window frame around it.
    const QPoint at = event->position().toPoint();
    emit gridDoubleClicked(rowAt(at.y()), columnAt(at.x()), event->globalPosition().toPoint());
    event->accept();
}
