// Enter in a parameter editor: the value typed goes to the session.
#include "app/MessageBox.h"
#include "app/ParameterEditor.h"
#include "app/QELMainForm.h"
#include "app/RecordFieldsModel.h"
#include "app/WindowTexts.h"

template <typename Table> void TProbeMaterialDataBaseForm::enterValue(int row) {
    if (!editingAllowed<Table>() || row < 0) {
        return;
    }
    TConfigPage& p = page<Table>();
    const std::uint16_t number = selectedRow<Table>();
    // Every Enter marks the record, whatever became of the value; the
    // editor, the grid and the header follow through the session.
    const TOutcome outcome = session_->SetValue<Table>(number, p.Fields->FieldOfRow(row),
                                                       p.Editor->Value(row).toStdString());
    if (!outcome) {
        p.Fields->ShowRefused(row);
        MessageBox::Error(this, CaptionOf(outcome), TextOf(outcome));
    }
}

void TProbeMaterialDataBaseForm::EMATConditionsConfigDetailsStringGridKeyDown(
    int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Return) {
        enterValue<TEMATConfigs>(EMATPage.Editor->currentRow());
    }
}

void TProbeMaterialDataBaseForm::MaterialConditionsConfigDetailsStringGridKeyDown(
    int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Return) {
        enterValue<TMaterialConfigs>(MaterialPage.Editor->currentRow());
    }
}
