#pragma once

#include <QTableView>

class TConfigTableModel;

// The selector grid: a view over one table's model. Its title row is the
// view's own header, so it stays in view however far the rows scroll; the
// number column is fixed (never current, never highlighted). Rows are
// numbered as the operator sees them: row 0 is the title row and row r shows
// record r. Mouse clicks and keyboard moves report the cell they make
// current (cellSelected); the grid's user then says which row is highlighted
// (MoveHighlight), across its two other columns, so the highlight is always
// the user's. A double click reports the cell under the pointer, the title
// row included (gridDoubleClicked, with -1 for a point outside the cells);
// F2 and Space on a row report its name and mark cell (cellKeyed).
class TSelectorGrid : public QTableView {
    Q_OBJECT
public:
    explicit TSelectorGrid(QWidget* parent);

    void SetModel(TConfigTableModel* model);
    // What a cell shows, the title row included: read from the model.
    QString Cell(int row, int column) const;
    // Highlights columns 1 and 2 of `row`, makes (row, 1) current and
    // scrolls it into view without reporting it; row 0 highlights nothing.
    void MoveHighlight(int row);
    // Makes a cell current as a click on it does (row r shows record r).
    void setCurrentCell(int row, int column);
    // The highlighted row, 0 for none.
    int HighlightedRow() const;
    // The rectangle of a cell in the viewport (row 0: the title in the header).
    QRect CellRect(int row, int column) const;

signals:
    // The operator made (row, column) current; row and column are 1 or more.
    void cellSelected(int row, int column);
    void gridDoubleClicked(int row, int column, const QPoint& pointerOnScreen);
    // Keys on the current row: Enter goes to the editor, F2 renames the
    // record and Space switches its mark, as a double click on its cells.
    void editorAsked();
    void cellKeyed(int row, int column, const QPoint& cellOnScreen);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    void setRowHeights();

    TConfigTableModel* model_ = nullptr;
};
