#pragma once

#include "app/ToolbarIcons.h"
#include "model/AddedTexts.h"
#include "model/StringsConst.h"

#include <QAction>

#include <array>
#include <span>
#include <variant>

class TProbeMaterialDataBaseForm;
struct TConfigPage;

// What a command needs before it may run, besides no transfer running.
enum class TNeeds { Nothing, Data, Gauge, GaugeAndData };

// The state every command's enabling is worked out from.
struct TCommandState {
    bool connected = false; // a gauge open for exchanges
    bool holdsData = false; // the page's table holds data
    bool transferRunning = false;
};

// The one rule: no command while a transfer runs; otherwise what it needs.
constexpr bool Allowed(TNeeds needs, const TCommandState& state) {
    if (state.transferRunning) {
        return false;
    }
    const bool gauge = needs == TNeeds::Gauge || needs == TNeeds::GaugeAndData;
    const bool data = needs == TNeeds::Data || needs == TNeeds::GaugeAndData;
    return (!gauge || state.connected) && (!data || state.holdsData);
}

// The toolbar commands, in the order of their buttons.
enum class TCommandId { Receive, Send, Save, Open, Compare };

// A text of the message table or one of the program's own.
using TTextRef = std::variant<TMessageNumber, TAddedText>;

// One toolbar command, with the names of its action and button on the EMAT
// page ([0]) and the materials page ([1]).
struct TToolbarCommand {
    TCommandId id;
    QAction* TConfigPage::*action;
    std::array<const char*, 2> actionName;
    std::array<const char*, 2> buttonName;
    TToolbarPicture picture;
    std::array<TTextRef, 2> accessibleName;
    bool showsToolTip; // this program's own commands say what they do
    TNeeds needs;
    std::array<void (TProbeMaterialDataBaseForm::*)(), 2> run;
    // The separator before the button, and its name; none when null.
    std::array<const char*, 2> separatorBefore;
};

// The toolbar commands of both pages, in the order of their buttons.
std::span<const TToolbarCommand> ToolbarCommands();
const TToolbarCommand& ToolbarCommand(TCommandId id);
