// The parameter editors: their masks, and Enter in a value.
#include "app/MessageBox.h"
#include "app/ParameterEditor.h"
#include "app/QELMainForm.h"
#include "app/SelectorGrid.h"
#include "app/WindowTexts.h"
#include "device/ScopeExit.h"
#include "model/DisplayForms.h"

namespace {

QString fixed(double value, int decimals, char separator) {
    return QString::fromStdString(FormatFixed(value, decimals, separator));
}

// The box of a refused value: what was wrong, then the allowed range.
QString rangeText(TMessageNumber what, const QString& low, const QString& high) {
    return Text(what) + Text(AllowedRangeText) + low + "..." + high + " !";
}

// The number of a record of a table, counted from 1.
template <typename Table, typename Record>
std::uint16_t recordNumber(const Table& table, const Record* record) {
    return static_cast<std::uint16_t>(record - &table[0] + 1);
}

} // namespace

// Masks are built by formatting a number, so they carry the same decimal
// separator as the values shown and the setters read.
void TProbeMaterialDataBaseForm::SetupEMATEditor(TParameterEditor& editor) {
    const char separator = session_->Format().DecimalSeparator;
    editor.SetEditMask(0, QtInputMaskOf(fixed(9, 3, separator)));
    editor.SetEditMask(1, QtInputMaskOf(QString::number(90)));
}

void TProbeMaterialDataBaseForm::SetupMaterialEditor(TParameterEditor& editor) {
    const char separator = session_->Format().DecimalSeparator;
    editor.SetEditMask(0, QtInputMaskOf(QString::number(9000)));
    editor.SetEditMask(1, QtInputMaskOf(fixed(9, 4, separator)));
}

void TProbeMaterialDataBaseForm::EMATConditionsConfigDetailsStringGridKeyDown(
    int key, Qt::KeyboardModifiers) {
    TEMATConfig* record = session_->SelectedEMATConfig;
    if (record == nullptr || key != Qt::Key_Return || transferRunning_) {
        return;
    }
    applyingEdit_ = true;
    ScopeExit applied([this] { applyingEdit_ = false; });
    TParameterEditor& editor = *EMATPage.Editor;
    const int row = editor.currentRow();
    const char separator = record->FormatSettings.DecimalSeparator;
    if (row == 0 && !record->SetDelayFromText(editor.Value(0).toStdString())) {
        editor.SetValue(0, fixed(record->Delay, 3, separator));
        MessageBox::Error(this, Text(ParameterInputErrorCaption),
                          rangeText(DelayInputError, fixed(TEMATConfig::DelayLow, 2, separator),
                                    fixed(TEMATConfig::DelayHigh, 2, separator)));
    } else if (row == 1 && !record->SetStartGainFromText(editor.Value(1).toStdString())) {
        editor.SetValue(1, fixed(record->StartGain, 1, separator));
        MessageBox::Error(this, Text(ParameterInputErrorCaption),
                          rangeText(StartGainInputError, QString::number(TEMATConfig::StartGainLow),
                                    QString::number(TEMATConfig::StartGainHigh)));
    }
    // Every Enter marks the record, whatever became of the value.
    session_->RecordEdited<TEMATConfigs>(recordNumber(session_->EMATConfigs, record));
}

void TProbeMaterialDataBaseForm::MaterialConditionsConfigDetailsStringGridKeyDown(
    int key, Qt::KeyboardModifiers) {
    TMaterialConfig* record = session_->SelectedMaterialConfig;
    if (record == nullptr || key != Qt::Key_Return || transferRunning_) {
        return;
    }
    applyingEdit_ = true;
    ScopeExit applied([this] { applyingEdit_ = false; });
    TParameterEditor& editor = *MaterialPage.Editor;
    const int row = editor.currentRow();
    const char separator = record->FormatSettings.DecimalSeparator;
    const QString velocityRange =
        rangeText(VelocityInputError, QString::number(TMaterialConfig::VelocityLow),
                  QString::number(TMaterialConfig::VelocityHigh));
    if (row == 0) {
        const std::uint16_t before = record->Velocity;
        if (!record->SetVelocityFromText(editor.Value(0).toStdString())) {
            editor.SetValue(0, QString::number(record->Velocity));
            MessageBox::Error(this, Text(ParameterInputErrorCaption), velocityRange);
        } else if (record->Velocity != before) {
            record->VelocityInch = VelocityInchFromVelocity(record->Velocity);
            editor.SetValue(1, fixed(record->VelocityInch, 4, separator));
        }
    } else if (row == 1) {
        const double before = record->VelocityInch;
        if (!record->SetVelocityInchFromText(editor.Value(1).toStdString())) {
            editor.SetValue(1, fixed(record->VelocityInch, 4, separator));
            MessageBox::Error(this, Text(ParameterInputErrorCaption),
                              rangeText(VelocityInputError, fixed(0.0394, 4, separator),
                                        fixed(0.3935, 4, separator)));
        } else if (record->VelocityInch != before) {
            // The inch value stays as typed; only the velocity follows it.
            record->Velocity = VelocityFromVelocityInch(record->VelocityInch);
            editor.SetValue(0, QString::number(record->Velocity));
        }
    }
    session_->RecordEdited<TMaterialConfigs>(recordNumber(session_->MaterialConfigs, record));
}
