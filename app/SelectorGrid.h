#pragma once

#include <QTableWidget>

// A string grid whose first row and first column are fixed: titles and record
// numbers, drawn as headers and never highlighted. A row is highlighted
// across its two other columns; mouse clicks and keyboard moves both make a
// cell current (cellSelected), and a double click reports the cell under the
// pointer, the fixed title row included (cellDoubleClicked with -1 for a
// point outside the cells).
class TSelectorGrid : public QTableWidget {
    Q_OBJECT
public:
    TSelectorGrid(int rowCount, QWidget* parent);

    // Sets a cell's text, keeping the fixed cells' look.
    void SetCell(int row, int column, const QString& text);
    QString Cell(int row, int column) const;
    // Highlights columns 1 and 2 of `row` and makes (row, 1) current without
    // reporting it: the program moving the highlight, not the operator.
    void MoveHighlight(int row);
    // The highlighted row, 0 for none.
    int HighlightedRow() const;

signals:
    // The operator made (row, column) current; row and column are 1 or more.
    void cellSelected(int row, int column);
    void gridDoubleClicked(int row, int column, const QPoint& pointerOnScreen);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void highlight(int row);
    void onCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
};
