#pragma once

#include "model/StringsConst.h"

#include <string>

// How an operation the operator asked for ended. A failure carries the
// message-table entries of its box (caption and text) and, for the command
// line, what more is known.
struct TOutcome {
    bool ok = true;
    TMessageNumber caption{};
    TMessageNumber text{};
    std::string detail;

    static TOutcome Success() { return {}; }
    static TOutcome Failure(TMessageNumber caption, TMessageNumber text, std::string detail = {}) {
        return {false, caption, text, std::move(detail)};
    }
    explicit operator bool() const { return ok; }
};
