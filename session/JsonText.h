#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// JSON as the journal writes and reads it: a small reader of the whole
// grammar (RFC 8259), nested at most a few levels, and the quoting of text.

struct TJsonValue {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    std::string text; // a string's UTF-8, or a number as it was written
    std::vector<TJsonValue> items;
    std::vector<std::pair<std::string, TJsonValue>> members;

    // The member `key` of an object, or null.
    const TJsonValue* Member(std::string_view key) const;
    bool Is(Type t) const { return type == t; }
};

// The one value `text` holds, with nothing but white space around it; nothing
// when it is not JSON, or nests deeper than `maxDepth`.
std::optional<TJsonValue> ParseJson(std::string_view text, int maxDepth = 16);

// `utf8` as a JSON string, quotes included: the quote, the backslash, every
// control (C0, DEL, C1) escaped, and bytes that are not UTF-8 as U+FFFD.
std::string JsonQuoted(std::string_view utf8);
