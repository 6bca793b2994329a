#pragma once

#include "app/PageState.h"
#include "app/ToolbarIcons.h"
#include "model/AddedTexts.h"
#include "model/StringsConst.h"

#include <array>
#include <cstddef>
#include <span>
#include <variant>

// The toolbar commands, in the order of their buttons.
enum class TCommandId { Receive, Send, Save, Open, Compare, Table, Journal };
inline constexpr std::size_t CommandCount = 7;

// A text of the message table or one of the program's own.
using TTextRef = std::variant<TMessageNumber, TAddedText>;

// One toolbar command, with the names of its action and button on the EMAT
// page ([0]) and the materials page ([1]). What it does is the page's
// (TConfigPage::Run); this is what the toolbar shows of it.
struct TToolbarCommand {
    TCommandId id;
    std::array<const char*, 2> actionName;
    std::array<const char*, 2> buttonName;
    TToolbarPicture picture;
    std::array<TTextRef, 2> accessibleName;
    bool showsToolTip; // this program's own commands say what they do
    TNeeds needs;
    // The separator before the button, and its name; none when null.
    std::array<const char*, 2> separatorBefore;
};

// The toolbar commands of both pages, in the order of their buttons.
std::span<const TToolbarCommand> ToolbarCommands();
const TToolbarCommand& ToolbarCommand(TCommandId id);
