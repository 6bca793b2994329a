#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// The gauge's two tables, kept as the raw bytes it would hold.
enum class Table { Emat, Material };

struct TableShape {
    std::string_view name; // as the control tool and the state file spell it
    int records;
    std::size_t recordSize;
};

constexpr TableShape Shape(Table table) {
    return table == Table::Emat ? TableShape{"emat", 20, 13} : TableShape{"material", 60, 15};
}

std::optional<Table> TableNamed(std::string_view name);

// The four link-library calls a fault can be set on, and the two faults of
// the gauge's store, which answer no code of their own: a written record
// acknowledged and its old bytes kept (Store), or stored with one byte
// changed (Garble).
enum class BufferFunction {
    SendServiceBuffer,
    CheckServiceBuffer,
    CheckBulkBuffer,
    SendBulkBuffer,
    Store,
    Garble
};

// Whether `function` is a fault of the store rather than a call that answers a code.
constexpr bool IsStoreFault(BufferFunction function) {
    return function == BufferFunction::Store || function == BufferFunction::Garble;
}

std::string_view FunctionName(BufferFunction function);
std::optional<BufferFunction> FunctionNamed(std::string_view name);

// `function` answers `code` whenever the current command addresses record
// `record` of `table`, or, with no table, whenever it is the identify command.
// A store fault acts on writes of its record alone, and its code is 0.
struct FailRule {
    BufferFunction function;
    bool identify; // when set, table and record are not looked at
    Table table;
    int record;
    std::uint8_t code;

    // "emat:3", "material:60" or "identify", as the control tool spells a target.
    std::string Target() const;
};

// The longest delay the control tool sets, and a state file may hold.
constexpr std::uint32_t MaxLatencyMs = 60000;

struct SimState {
    bool attached = true;
    // Changes at every attach, so that a session opened before a detach is
    // no longer good after the attach, as with a re-plugged device.
    std::uint64_t generation = 0;
    std::uint8_t type = 5;
    std::array<std::uint8_t, 3> versions{1, 0, 0}; // major, minor, local
    std::uint32_t latencyMs = 0;
    std::uint8_t writeReply = 2;
    std::vector<FailRule> faults;
    std::array<std::uint8_t, 20 * 13> ematMemory{};
    std::array<std::uint8_t, 60 * 15> materialMemory{};

    // Record `number` (1-based, checked by the caller) of `table`.
    std::span<std::uint8_t> Record(Table table, int number);
    std::span<const std::uint8_t> Record(Table table, int number) const;
};

std::uint64_t NextGeneration(std::uint64_t previous);

// The state file: one readable line a setting, fault and record.
std::string FormatState(const SimState& state);

struct ParsedState {
    std::optional<SimState> state;
    std::string error; // what is wrong and on which line, when state is empty
};

// Accepts only what the control tool could have written: every setting in
// the range `set` takes, fault rules once each.
ParsedState ParseState(std::string_view text);

} // namespace sim
