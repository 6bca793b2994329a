#include "app/ConfigTableModel.h"

#include "app/Cp1251QString.h"
#include "app/GaugeDifferences.h"
#include "session/TableOps.h"

TConfigTableModel::TConfigTableModel(TSession& session, TableKind kind, QObject* parent)
    : QAbstractTableModel(parent), session_(session), kind_(kind) {
    session_.AddListener(*this);
}

TConfigTableModel::~TConfigTableModel() {
    session_.RemoveListener(*this);
}

int TConfigTableModel::recordCount() const {
    return WithTableOfKind(kind_, [this](auto* table) {
        using Table = std::remove_pointer_t<decltype(table)>;
        return static_cast<int>(session_.Records<Table>().size());
    });
}

void TConfigTableModel::ShowRecords() {
    if (shown_) {
        emit dataChanged(index(0, 0), index(recordCount() - 1, ColumnCount - 1));
        return;
    }
    beginResetModel();
    shown_ = true;
    endResetModel();
}

int TConfigTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !shown_ ? 0 : recordCount();
}

int TConfigTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TConfigTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const int row = index.row();
    if (index.column() == NameColumn && IsGaugeDifferenceRole(role)) {
        const std::optional<QString> tip =
            RecordGaugeTip(session_, kind_, static_cast<std::uint16_t>(row + 1));
        if (!tip) {
            return {};
        }
        return role == Qt::BackgroundRole ? QVariant(GaugeDifferenceBrush()) : QVariant(*tip);
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (index.column() == NumberColumn) {
        return QString::number(row + 1);
    }
    return WithTableOfKind(kind_, [&](auto* table) -> QVariant {
        using Table = std::remove_pointer_t<decltype(table)>;
        const auto& record = session_.Records<Table>()[static_cast<std::size_t>(row)];
        if (index.column() == NameColumn) {
            return Cp1251ToQString(record.Name);
        }
        return record.Changed ? QStringLiteral("*") : QString();
    });
}

Qt::ItemFlags TConfigTableModel::flags(const QModelIndex& index) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return Qt::NoItemFlags;
    }
    // The number column is fixed: it is never made current, so keyboard
    // moves skip it as they skip the titles.
    if (index.column() == NumberColumn) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant TConfigTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColumnCount) {
        return titles_[section];
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) {
        return QString::number(section + 1);
    }
    return {};
}

bool TConfigTableModel::setHeaderData(int section, Qt::Orientation orientation,
                                      const QVariant& value, int role) {
    if (orientation != Qt::Horizontal || role != Qt::EditRole || section < 0 ||
        section >= ColumnCount) {
        return false;
    }
    titles_[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

void TConfigTableModel::GaugeKnowledgeChanged() {
    if (shown_ && recordCount() > 0) {
        emit dataChanged(index(0, NameColumn), index(recordCount() - 1, NameColumn));
    }
}

void TConfigTableModel::RecordsChanged(TableKind kind, std::uint16_t first, std::uint16_t last) {
    if (kind != kind_ || !shown_ || first == 0 || first > last) {
        return;
    }
    const int lastRow = std::min<int>(last, recordCount()) - 1;
    emit dataChanged(index(first - 1, 0), index(lastRow, ColumnCount - 1));
}
