#include "app/ToolbarCommands.h"

#include "app/QELMainForm.h"

#include <stdexcept>
#include <string>

namespace {

using F = TProbeMaterialDataBaseForm;

const std::array<TToolbarCommand, 5> commands{{
    {.id = TCommandId::Receive,
     .action = &TConfigPage::ReceiveAction,
     .actionName = {"ReceiveEMATConfigsAction", "ReceiveMaterialConfigsAction"},
     .buttonName = {"ReceiveEMATsToolButton", "ReceiveMaterialsToolButton"},
     .picture = TToolbarPicture::Receive,
     .accessibleName = {ReceivingEMATCaption, ReceivingMaterialsCaption},
     .showsToolTip = false,
     .needs = TNeeds::Gauge,
     .run = {&F::ReceiveEMATConfigsActionExecute, &F::ReceiveMaterialConfigsActionExecute},
     .separatorBefore = {nullptr, nullptr}},
    {.id = TCommandId::Send,
     .action = &TConfigPage::SendAction,
     .actionName = {"SendEMATConfigsAction", "SendMaterialConfigsAction"},
     .buttonName = {"SendEMATsToolButton", "SendMaterialsToolButton"},
     .picture = TToolbarPicture::Send,
     .accessibleName = {SendingEMATCaption, SendingMaterialsCaption},
     .showsToolTip = false,
     .needs = TNeeds::GaugeAndData,
     .run = {&F::SendEMATConfigsActionExecute, &F::SendMaterialConfigsActionExecute},
     .separatorBefore = {nullptr, nullptr}},
    {.id = TCommandId::Save,
     .action = &TConfigPage::SaveAction,
     .actionName = {"SaveEMATConfigsAction", "SaveMaterialConfigsAction"},
     .buttonName = {"SaveEMATsToolButton", "SaveMaterialssToolButton"},
     .picture = TToolbarPicture::Save,
     .accessibleName = {SaveEMATTitle, SaveMaterialsTitle},
     .showsToolTip = false,
     .needs = TNeeds::Data,
     .run = {&F::SaveEMATConfigsActionExecute, &F::SaveMaterialConfigsActionExecute},
     .separatorBefore = {"ToolButton1", "ToolButton4"}},
    {.id = TCommandId::Open,
     .action = &TConfigPage::OpenAction,
     .actionName = {"OpenEMATConfigsAction", "OpenMaterialConfigsAction"},
     .buttonName = {"LoadEMATsToolButton", "LoadMaterialsToolButton"},
     .picture = TToolbarPicture::Open,
     .accessibleName = {OpenEMATTitle, OpenMaterialsTitle},
     .showsToolTip = false,
     .needs = TNeeds::Nothing,
     .run = {&F::OpenEMATConfigsActionExecute, &F::OpenMaterialConfigsActionExecute},
     .separatorBefore = {nullptr, nullptr}},
    {.id = TCommandId::Compare,
     .action = &TConfigPage::CompareAction,
     .actionName = {"CompareEMATConfigsAction", "CompareMaterialConfigsAction"},
     .buttonName = {"CompareEMATsToolButton", "CompareMaterialsToolButton"},
     .picture = TToolbarPicture::Compare,
     .accessibleName = {CompareWithGaugeName, CompareWithGaugeName},
     .showsToolTip = true,
     .needs = TNeeds::GaugeAndData,
     .run = {&F::CompareEMATConfigsActionExecute, &F::CompareMaterialConfigsActionExecute},
     .separatorBefore = {nullptr, nullptr}},
}};

} // namespace

std::span<const TToolbarCommand> ToolbarCommands() {
    return commands;
}

const TToolbarCommand& ToolbarCommand(TCommandId id) {
    const TToolbarCommand& command = commands.at(static_cast<std::size_t>(id));
    if (command.id != id) {
        throw std::logic_error("ToolbarCommands.cpp: the command table is out of order at " +
                               std::to_string(static_cast<int>(id)));
    }
    return command;
}
