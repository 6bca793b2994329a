#pragma once

#include <QTableWidget>

class QLineEdit;

// A two-row list of keys and values: the key column is fixed, the value
// column is edited in place with its editors always open, laid out right to
// left. Each value cell holds the text as typed at every keystroke, so that
// whatever reads the cell reads what the operator sees. Enter in a value,
// with any modifiers, is reported with the editor's row before the editor's
// own handling of the key.
class TParameterEditor : public QTableWidget {
    Q_OBJECT
public:
    explicit TParameterEditor(QWidget* parent);

    void SetKey(int row, const QString& text);
    QString Key(int row) const;
    void SetValue(int row, const QString& text);
    QString Value(int row) const;
    // The client width the column widths are worked out from.
    int ClientWidth() const;

    // Qt's input mask of a row's editor (empty: none).
    void SetEditMask(int row, const QString& qtInputMask);
    QString EditMask(int row) const;
    // The open editor of a row's value.
    QLineEdit* ValueEditor(int row) const;
    // Where the boundary between the two columns is, in the viewport.
    int ColumnBoundary() const;

signals:
    // Enter (either Return or the keypad's Enter) in a value's editor.
    void enterPressed(int row, Qt::KeyboardModifiers modifiers);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter on a key cell takes its row's value as Enter in the value does.
    void keyPressEvent(QKeyEvent* event) override;
    // The column boundary is dragged on the grid line itself: the editor
    // has no title row to drag it in.
    bool viewportEvent(QEvent* event) override;

private:
    bool nearBoundary(int x) const;
    void dragBoundaryTo(int x);

    QString masks_[2];
    bool draggingBoundary_ = false;
};

// The input mask Qt takes for a mask in the original notation, where 9 is an
// optional digit, 0 a required one and every other character stands for
// itself (Qt reads 9 as required, 0 as optional, and gives other letters
// meanings of their own).
QString QtInputMaskOf(const QString& mask);
