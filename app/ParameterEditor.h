#pragma once

#include <QTableWidget>

// A two-row list of keys and values: the key column is fixed, the value
// column holds what the operator edits. Laid out right to left.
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

protected:
    void changeEvent(QEvent* event) override;
};
