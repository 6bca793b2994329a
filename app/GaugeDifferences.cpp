#include "app/GaugeDifferences.h"

#include "app/Cp1251QString.h"
#include "app/WindowTexts.h"
#include "files/RecordFields.h"
#include "model/DisplayForms.h"
#include "session/TableOps.h"

#include <QStringList>

#include <cmath>

QBrush GaugeDifferenceBrush() {
    return QColor(255, 150, 0, 96);
}

QString GaugeValueTip(const QString& gaugeValue) {
    return Text(GaugeValueText).replace(QStringLiteral("%1"), gaugeValue);
}

namespace {

// A value as the gauge holds it: the cell's form when that loses nothing
// of it (a gain of 36.5 is not "37"), else every digit the gauge holds.
template <typename Record>
QString heldValueText(const TField<Record>& field, const Record& held, char separator) {
    const double value = field.get(held);
    const QString shown = QString::fromStdString(field.display(held));
    bool read = false;
    const double back =
        QString(shown).replace(QLatin1Char(separator), QLatin1Char('.')).toDouble(&read);
    if (read && std::abs(back - value) < 1e-9) {
        return shown;
    }
    return QString::fromStdString(ShortestDouble(value))
        .replace(QLatin1Char('.'), QLatin1Char(separator));
}

} // namespace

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
            return UnpaddedName(held->Name);
        }
        return heldValueText(FieldsOf<Record>().at(field), *held,
                             session.Format().DecimalSeparator);
    });
}

std::optional<QString> RecordGaugeTip(const TSession& session, TableKind kind,
                                      std::uint16_t number) {
    QStringList lines;
    if (const auto name = GaugeValueIfDiffers(session, kind, number, TSession::NameOnGauge)) {
        lines << GaugeValueTip(*name);
    }
    WithTableOfKind(kind, [&](auto* table) {
        using Record = typename TTableOps<std::remove_pointer_t<decltype(table)>>::Record;
        const auto& fields = FieldsOf<Record>();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].edited) {
                continue; // the editor's own cell tells it
            }
            if (const auto value = GaugeValueIfDiffers(session, kind, number, i)) {
                lines << Text(GaugeFieldValueText, {Text(fields[i].title), *value});
            }
        }
    });
    if (lines.isEmpty()) {
        return std::nullopt;
    }
    return lines.join(QLatin1Char('\n'));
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
