// velquin-sim dump, poke and trace: the gauge's memory and the library's calls.
#include "sim/ControlToolParts.h"

#include "sim/Hex.h"

#include <algorithm>

namespace sim::tool {
namespace {

// dump and poke name the tables emat and materials.
std::optional<Table> memoryTable(const std::string& word) {
    if (word == "emat") {
        return Table::Emat;
    }
    if (word == "materials") {
        return Table::Material;
    }
    return std::nullopt;
}

} // namespace

int dump(Context& c, const Args& a) {
    const auto table = a.size() == 2 ? memoryTable(a[1]) : std::nullopt;
    if (!table) {
        return badArguments(c, "dump takes emat or materials");
    }
    const LoadedState loaded = c.folder.Load();
    if (!loaded.state) {
        return unreadable(c, loaded.error);
    }
    for (int n = 1; n <= Shape(*table).records; ++n) {
        c.out << n << ": " << ToHex(loaded.state->Record(*table, n)) << "\n";
    }
    return 0;
}

int poke(Context& c, const Args& a) {
    const auto table = a.size() == 4 ? memoryTable(a[1]) : std::nullopt;
    if (!table) {
        return badArguments(c, "poke takes emat or materials, N and HEX");
    }
    const TableShape shape = Shape(*table);
    const auto record = number(a[2], static_cast<std::uint32_t>(shape.records));
    if (!record || *record < 1) {
        return badArguments(c, "record numbers of " + a[1] + " are 1 to " +
                                   std::to_string(shape.records));
    }
    std::vector<std::uint8_t> bytes(shape.recordSize);
    if (!FromHex(a[3], bytes)) {
        return badArguments(c, a[1] + " records are " + std::to_string(shape.recordSize * 2) +
                                   " hex digits");
    }
    return change(c, [&](SimState& s) {
        std::ranges::copy(bytes, s.Record(*table, static_cast<int>(*record)).begin());
        return true;
    });
}

int trace(Context& c, const Args& a) {
    if (a.size() == 2 && a[1] == "--clear") {
        if (const std::string error = c.folder.Prepare(); !error.empty()) {
            return failed(c, error);
        }
        const StateLock lock(c.folder);
        const std::string error = lock.ok() ? c.folder.ClearTrace() : lock.error();
        return error.empty() ? 0 : failed(c, error);
    }
    if (a.size() != 1) {
        return badArguments(c, "trace takes nothing or --clear");
    }
    const StateFolder::Trace trace = c.folder.ReadTrace();
    if (!trace.error.empty()) {
        return failed(c, trace.error);
    }
    for (const std::string& line : trace.lines) {
        c.out << line << "\n";
    }
    return 0;
}

} // namespace sim::tool
