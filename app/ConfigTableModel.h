#pragma once

#include "session/Session.h"
#include "session/SessionListener.h"

#include <QAbstractTableModel>
#include <QString>

// One table of the session as the selector grid shows it: a row a record,
// with its number, its name and its send mark ("*" while it is marked). The
// rows appear once the table has been shown (ShowRecords); before that only
// the titles are there. The model holds no copy of any record: every cell is
// read from the session when asked for, and the session tells the model of
// every change, so the grid cannot show what memory no longer holds. While
// the gauge's table is known (after a compare), a name that differs from the
// gauge's is tinted and says the gauge's in its tooltip and accessible
// description.
class TConfigTableModel : public QAbstractTableModel, private TSessionListener {
    Q_OBJECT
public:
    enum Column { NumberColumn = 0, NameColumn = 1, MarkColumn = 2, ColumnCount = 3 };

    TConfigTableModel(TSession& session, TableKind kind, QObject* parent = nullptr);
    ~TConfigTableModel() override;
    TConfigTableModel(const TConfigTableModel&) = delete;
    TConfigTableModel& operator=(const TConfigTableModel&) = delete;

    // Lets the rows appear; they stay from then on, as a grid once filled
    // keeps its rows.
    void ShowRecords();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The titles: "№", the name column's title and "!".
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

private:
    void RecordsChanged(TableKind kind, std::uint16_t first, std::uint16_t last) override;
    void GaugeKnowledgeChanged() override;
    int recordCount() const;

    TSession& session_;
    TableKind kind_;
    bool shown_ = false;
    QString titles_[ColumnCount];
};
