#pragma once

#include "files/ConfigFiles.h"
#include "model/AddedTexts.h"
#include "model/StringsConst.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// How an operation the operator asked for ended. A failure carries the
// message-table entries of its box (caption and text), and what more is
// known where the box says it. A box of the program's own texts (a backup that
// could not be made) names them in `addedCaption` and `addedText`, which then
// take the place of the message-table entries; `values` fill the text's
// markers. `caption` and `text` still name the nearest message-table box.
struct [[nodiscard]] TOutcome {
    bool ok = true;
    TMessageNumber caption{};
    TMessageNumber text{};
    std::optional<TAddedText> addedCaption;
    std::optional<TAddedText> addedText;
    std::vector<std::string> values;
    // A refused value: its box names the allowed range after the text, the
    // ends as the box shows them.
    std::optional<std::pair<std::string, std::string>> range;
    // A file that could not be read or written: its text is the box's.
    std::optional<TFileError> file;
    // Why, when the added text names it: its text in the box's language
    // fills the marker after `values`.
    platform::Problem reason;

    static TOutcome Success() { return {}; }
    static TOutcome Failure(TMessageNumber caption, TMessageNumber text) {
        return {false, caption, text, {}, {}, {}, {}, {}, {}};
    }
    // A load (caption: the load error box's) or a save (the program's own
    // caption) stopped by `error`.
    static TOutcome FileFailure(bool saving, TFileError error);
    explicit operator bool() const { return ok; }
};

// The caption and the text of a failure's box, in `language`, from whichever
// table holds them.
std::string OutcomeCaption(const TOutcome& outcome, TLanguage language = TLanguage::Russian);
std::string OutcomeText(const TOutcome& outcome, TLanguage language = TLanguage::Russian);
