// Which commands may run now, by one rule, and the edit commands that act
// on the page in front.
#include "app/ParameterEditor.h"
#include "app/QELMainForm.h"

#include <QAction>
#include <QTabWidget>

void TProbeMaterialDataBaseForm::updateCommands() {
    auto update = [this](auto* table) {
        using Table = std::remove_pointer_t<decltype(table)>;
        TConfigPage& p = page<Table>();
        const TCommandState state = commandState<Table>();
        for (const TToolbarCommand& command : ToolbarCommands()) {
            (p.*command.action)->setEnabled(Allowed(command.needs, state));
        }
        p.Editor->setEnabled(!state.transferRunning);
    };
    update(static_cast<TEMATConfigs*>(nullptr));
    update(static_cast<TMaterialConfigs*>(nullptr));
    withFrontTable([this](auto* table) {
        using Table = std::remove_pointer_t<decltype(table)>;
        const bool editing = Allowed(TNeeds::Data, commandState<Table>());
        UndoAction->setEnabled(editing && session_->CanUndo<Table>());
        RedoAction->setEnabled(editing && session_->CanRedo<Table>());
    });
}

template <typename Body> void TProbeMaterialDataBaseForm::withFrontTable(Body body) {
    if (MainPageControl->currentWidget() == EMATPage.TabSheet) {
        body(static_cast<TEMATConfigs*>(nullptr));
    } else {
        body(static_cast<TMaterialConfigs*>(nullptr));
    }
}

template <typename Table> void TProbeMaterialDataBaseForm::takeStep(bool back) {
    // Held off during a transfer like every other edit.
    if (!Allowed(TNeeds::Data, commandState<Table>())) {
        return;
    }
    (void)(back ? session_->Undo<Table>() : session_->Redo<Table>());
}

void TProbeMaterialDataBaseForm::UndoActionExecute() {
    withFrontTable([this](auto* table) { takeStep<std::remove_pointer_t<decltype(table)>>(true); });
}

void TProbeMaterialDataBaseForm::RedoActionExecute() {
    withFrontTable(
        [this](auto* table) { takeStep<std::remove_pointer_t<decltype(table)>>(false); });
}

void TProbeMaterialDataBaseForm::UpdateActionStates() {
    updateCommands();
}
