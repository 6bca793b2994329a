// velquin-sim set and fail: what the simulated gauge answers.
#include "sim/ControlToolParts.h"

#include <algorithm>
#include <map>

namespace sim::tool {

int set(Context& c, const Args& a) {
    const std::string what = a.size() > 1 ? a[1] : "";
    if (what == "versions") {
        if (a.size() != 5) {
            return badArguments(c, "set versions takes MAJOR MINOR LOCAL");
        }
        const auto major = byteValue(a[2]), minor = byteValue(a[3]), local = byteValue(a[4]);
        if (!major || !minor || !local) {
            return badArguments(c, "versions are numbers 0 to 255");
        }
        return change(c, [&](SimState& s) {
            s.versions = {*major, *minor, *local};
            return true;
        });
    }
    const std::map<std::string, std::uint32_t> limits = {
        {"type", 255}, {"latency", MaxLatencyMs}, {"write-reply", 255}};
    const auto limit = limits.find(what);
    if (limit == limits.end()) {
        return badArguments(c, "set takes type, versions, latency or write-reply");
    }
    const auto value = a.size() == 3 ? number(a[2], limit->second) : std::nullopt;
    if (!value) {
        return badArguments(c, "set " + what + " takes one number 0 to " +
                                   std::to_string(limit->second));
    }
    return change(c, [&](SimState& s) {
        if (what == "type") {
            s.type = static_cast<std::uint8_t>(*value);
        } else if (what == "latency") {
            s.latencyMs = *value;
        } else {
            s.writeReply = static_cast<std::uint8_t>(*value);
        }
        return true;
    });
}

namespace {

// "emat:N", "material:N" or "identify" as a fail rule with no function or code yet.
std::optional<FailRule> failTarget(const std::string& word) {
    if (word == "identify") {
        return FailRule{BufferFunction::SendServiceBuffer, true, Table::Emat, 0, 0};
    }
    const std::size_t colon = word.find(':');
    const auto table = TableNamed(word.substr(0, colon));
    if (!table || colon == std::string::npos) {
        return std::nullopt;
    }
    const auto record =
        number(word.substr(colon + 1), static_cast<std::uint32_t>(Shape(*table).records));
    if (!record || *record < 1) {
        return std::nullopt;
    }
    return FailRule{BufferFunction::SendServiceBuffer, false, *table, static_cast<int>(*record), 0};
}

} // namespace

int fail(Context& c, const Args& a) {
    if (a.size() != 3 && a.size() != 4) {
        return badArguments(c, "fail takes FUNCTION TABLE:N [CODE], store TABLE:N or garble "
                               "TABLE:N");
    }
    const auto function = FunctionNamed(a[1]);
    if (!function) {
        return badArguments(c, "no buffer function \"" + a[1] +
                                   "\": SendServiceBuffer, CheckServiceBuffer, CheckBulkBuffer, "
                                   "SendBulkBuffer, store or garble");
    }
    const auto target = failTarget(a[2]);
    if (IsStoreFault(*function) && (a.size() != 3 || (target && target->identify))) {
        return badArguments(c, a[1] + " takes TABLE:N alone: emat:1 to emat:20 or material:1 "
                                      "to material:60");
    }
    if (!target) {
        return badArguments(c, "\"" + a[2] +
                                   "\" is not emat:1 to emat:20, material:1 to "
                                   "material:60 or identify");
    }
    const auto code = a.size() == 4             ? byteValue(a[3])
                      : IsStoreFault(*function) ? std::optional<std::uint8_t>(0)
                                                : std::optional<std::uint8_t>(2);
    if (!code) {
        return badArguments(c, "the result code is a number 0 to 255");
    }
    FailRule rule = *target;
    rule.function = *function;
    rule.code = *code;
    return change(c, [&](SimState& s) {
        std::erase_if(s.faults, [&](const FailRule& r) {
            return r.function == rule.function && r.Target() == rule.Target();
        });
        s.faults.push_back(rule);
        return true;
    });
}

} // namespace sim::tool
