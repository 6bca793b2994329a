#include "app/GaugeDifferences.h"

#include "app/Cp1251QString.h"
#include "app/WindowTexts.h"
#include "files/RecordFields.h"
#include "session/TableOps.h"

QBrush GaugeDifferenceBrush() {
    return QColor(255, 150, 0, 96);
}

QString GaugeValueTip(const QString& gaugeValue) {
    return Text(GaugeValueText).replace(QStringLiteral("%1"), gaugeValue);
}

std::optional<QString> GaugeValueIfDiffers(const TSession& session, TableKind kind,
                                           std::uint16_t number, std::size_t field) {
    return WithTableOfKind(kind, [&](auto* table) -> std::optional<QString> {
        using Table = std::remove_pointer_t<decltype(table)>;
        using Record = typename TTableOps<Table>::Record;
        const std::optional<Record> held = session.GaugeRecordIfDiffers<Table>(number, field);
        if (!held) {
            return std::nullopt;
        }
        if (field == TSession::NameOnGauge) {
            const std::string& name = held->Name;
            return Cp1251ToQString(name.substr(0, name.find_last_not_of(' ') + 1));
        }
        return QString::fromStdString(FieldsOf<Record>().at(field).display(*held));
    });
}

bool IsGaugeDifferenceRole(int role) {
    return role == Qt::BackgroundRole || role == Qt::ToolTipRole ||
           role == Qt::AccessibleDescriptionRole;
}

QVariant GaugeDifferenceData(const std::optional<QString>& onGauge, int role) {
    if (!onGauge) {
        return {};
    }
    return role == Qt::BackgroundRole ? QVariant(GaugeDifferenceBrush())
                                      : QVariant(GaugeValueTip(*onGauge));
}
