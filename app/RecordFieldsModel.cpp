#include "app/RecordFieldsModel.h"

#include "app/ConfigTableModel.h"
#include "app/WindowTexts.h"
#include "files/RecordFields.h"
#include "model/DisplayForms.h"
#include "session/TableOps.h"

namespace {

// Runs `body` with the field table of the records of `kind`.
template <typename Body> decltype(auto) withFields(TableKind kind, Body body) {
    return WithTableOfKind(kind, [&](auto* table) -> decltype(auto) {
        using Table = std::remove_pointer_t<decltype(table)>;
        using Record = typename TTableOps<Table>::Record;
        return body(table, FieldsOf<Record>());
    });
}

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

TRecordFieldsModel::TRecordFieldsModel(TSession& session, TableKind kind,
                                       std::function<std::uint16_t()> shown, QObject* parent)
    : QAbstractTableModel(parent), session_(session), kind_(kind), shown_(std::move(shown)) {
    withFields(kind_, [this](auto*, const auto& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].edited) {
                fields_.push_back(i);
            }
        }
    });
    session_.AddListener(*this);
}

TRecordFieldsModel::~TRecordFieldsModel() {
    session_.RemoveListener(*this);
}

int TRecordFieldsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

int TRecordFieldsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

bool TRecordFieldsModel::editable() const {
    return shown_() != 0 && WithTableOfKind(kind_, [this](auto* table) {
               return session_.HoldsData<std::remove_pointer_t<decltype(table)>>();
           });
}

QString TRecordFieldsModel::value(int row) const {
    const std::uint16_t number = shown_();
    if (number == 0) {
        return {};
    }
    return withFields(kind_, [&](auto* table, const auto& fields) {
        using Table = std::remove_pointer_t<decltype(table)>;
        const auto& record = session_.Record<Table>(number);
        const auto& field = fields[FieldOfRow(row)];
        const std::string text = row == refusedRow_
                                     ? FormatFixed(field.get(record), field.refusedDecimals,
                                                   record.FormatSettings.DecimalSeparator)
                                     : field.display(record);
        return QString::fromStdString(text);
    });
}

std::optional<QString> TRecordFieldsModel::gaugeValue(int row) const {
    const std::uint16_t number = shown_();
    if (number == 0) {
        return std::nullopt;
    }
    return withFields(kind_, [&](auto* table, const auto& fields) -> std::optional<QString> {
        using Table = std::remove_pointer_t<decltype(table)>;
        const std::size_t field = FieldOfRow(row);
        if (!session_.DiffersFromGauge<Table>(number, field)) {
            return std::nullopt;
        }
        const auto held = session_.GaugeTable<Table>();
        if (!held) {
            return std::nullopt;
        }
        return QString::fromStdString(fields[field].display(held->records[number - 1u]));
    });
}

QVariant TRecordFieldsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const int row = index.row();
    if (index.column() == TitleColumn) {
        if (role != Qt::DisplayRole) {
            return {};
        }
        return withFields(
            kind_, [&](auto*, const auto& fields) { return Text(fields[FieldOfRow(row)].title); });
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return value(row);
    case Qt::BackgroundRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        const std::optional<QString> onGauge = gaugeValue(row);
        if (!onGauge) {
            return {};
        }
        return role == Qt::BackgroundRole ? QVariant(GaugeDifferenceBrush())
                                          : QVariant(GaugeValueTip(*onGauge));
    }
    case MaskRole:
        // What a refusal left may not fit the mask (a gain shown with a
        // decimal): the cell shows it whole until the record changes.
        if (row == refusedRow_) {
            return QString();
        }
        return withFields(kind_, [&](auto*, const auto& fields) {
            const auto& field = fields[FieldOfRow(row)];
            return QtInputMaskOf(QString::fromStdString(FormatFixed(
                field.maskNumber, field.maskDecimals, session_.Format().DecimalSeparator)));
        });
    default:
        return {};
    }
}

Qt::ItemFlags TRecordFieldsModel::flags(const QModelIndex& index) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return Qt::NoItemFlags;
    }
    if (index.column() == TitleColumn) {
        return Qt::ItemIsEnabled;
    }
    const Qt::ItemFlags always = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return editable() ? always | Qt::ItemIsEditable : always;
}

void TRecordFieldsModel::allValuesChanged() {
    if (!fields_.empty()) {
        emit dataChanged(index(0, ValueColumn), index(rowCount() - 1, ValueColumn));
    }
}

void TRecordFieldsModel::ShownRecordChanged() {
    refusedRow_ = -1;
    allValuesChanged();
}

void TRecordFieldsModel::ShowRefused(int row) {
    refusedRow_ = row;
    emit dataChanged(index(row, ValueColumn), index(row, ValueColumn));
}

void TRecordFieldsModel::GaugeKnowledgeChanged() {
    allValuesChanged();
}

void TRecordFieldsModel::RecordsChanged(TableKind kind, std::uint16_t first, std::uint16_t last) {
    const std::uint16_t number = shown_();
    if (kind != kind_ || number == 0 || number < first || number > last) {
        return;
    }
    refusedRow_ = -1;
    allValuesChanged();
}
