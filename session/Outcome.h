#pragma once

#include "model/AddedTexts.h"
#include "model/StringsConst.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// How an operation the operator asked for ended. A failure carries the
// message-table entries of its box (caption and text) and, for the command
// line, what more is known. A box of the program's own texts (a backup that
// could not be made) names them in `addedCaption` and `addedText`, which then
// take the place of the message-table entries; `values` fill the text's
// markers. `caption` and `text` still name the nearest message-table box.
struct [[nodiscard]] TOutcome {
    bool ok = true;
    TMessageNumber caption{};
    TMessageNumber text{};
    std::string detail;
    std::optional<TAddedText> addedCaption;
    std::optional<TAddedText> addedText;
    std::vector<std::string> values;
    // A refused value: its box names the allowed range after the text, the
    // ends as the box shows them.
    std::optional<std::pair<std::string, std::string>> range;

    static TOutcome Success() { return {}; }
    static TOutcome Failure(TMessageNumber caption, TMessageNumber text, std::string detail = {}) {
        return {false, caption, text, std::move(detail), {}, {}, {}, {}};
    }
    explicit operator bool() const { return ok; }
};

// The caption and the text of a failure's box, in `language`, from whichever
// table holds them.
std::string OutcomeCaption(const TOutcome& outcome, TLanguage language = TLanguage::Russian);
std::string OutcomeText(const TOutcome& outcome, TLanguage language = TLanguage::Russian);
