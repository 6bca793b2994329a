#pragma once

#include <QTableView>

class QLineEdit;
class TRecordFieldsModel;

// A list of keys and values over the record a page shows: the key column is
// fixed, the value column is edited in place with its editors always open,
// laid out right to left. What the cells show is the model's, read from the
// session; an editor holds the operator's typing until Enter, and takes the
// model's value again whenever that changes. Enter in a value, with any
// modifiers, is reported with the editor's row before the editor's own
// handling of the key.
class TParameterEditor : public QTableView {
    Q_OBJECT
public:
    static constexpr int RowHeight = 25;

    explicit TParameterEditor(QWidget* parent);

    void SetModel(TRecordFieldsModel* model);
    TRecordFieldsModel* Model() const { return model_; }
    QString Key(int row) const;
    // What the value's editor holds: the model's value, or what the operator
    // has typed over it since.
    QString Value(int row) const;
    // The client width the column widths are worked out from.
    int ClientWidth() const;

    // Qt's input mask of a row's editor (empty: none).
    QString EditMask(int row) const;
    // The open editor of a row's value.
    QLineEdit* ValueEditor(int row) const;
    // Where the boundary between the two columns is, in the viewport.
    int ColumnBoundary() const;
    int currentRow() const;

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

    TRecordFieldsModel* model_ = nullptr;
    const QKeyEvent* reportedEnter_ = nullptr; // the Enter a value's editor reported last
    bool draggingBoundary_ = false;
};
