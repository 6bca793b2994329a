#include "sim/ControlTool.h"

#include "sim/FactoryMemory.h"
#include "sim/Hex.h"
#include "sim/StateFolder.h"

#include "platform/DeviceChange.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <ostream>

namespace sim {
namespace {

constexpr const char* usage = R"(Usage: velquin-sim COMMAND
Sets up the simulated gauge behind libVelquin.so; a change applies at the
library's next call.

  status                          what the gauge is set to
  attach | detach                 plug the gauge in or out; running programs are told
  reset                           factory memory, attached, type 5, versions 1 0 0,
                                  no faults, no latency, write reply 2
  set type N                      the device type InitUSB reports (0 to 255)
  set versions MAJOR MINOR LOCAL  what identify (18) answers, 0 to 255 each
  set latency MS                  a delay in every buffer call (0 to 60000)
  set write-reply N               the reply to a write command; 2 takes the record
  fail FUNCTION TABLE:N [CODE]    FUNCTION answers CODE (default 2) while the command
                                  addresses record N of TABLE (emat or material);
  fail FUNCTION identify [CODE]   the same for the identify command;
                                  FUNCTION is SendServiceBuffer, CheckServiceBuffer,
                                  CheckBulkBuffer or SendBulkBuffer
  clear                           remove every fail rule
  dump emat|materials             each record's stored bytes in hex, one a line
  poke emat|materials N HEX       set record N's bytes (26 or 30 hex digits)
  trace [--clear]                 the library's calls since the last --clear

The state folder is $VELQUIN_SIM_HOME, else $XDG_STATE_HOME/velquin-sim, else
~/.local/state/velquin-sim.
Exit codes: 0 done, 1 the state could not be read or written, 2 bad arguments.
)";

using Args = std::vector<std::string>;

struct Context {
    StateFolder folder;
    std::ostream& out;
    std::ostream& err;
};

int badArguments(Context& c, const std::string& message) {
    c.err << "velquin-sim: " << message << "\nRun `velquin-sim --help` for the commands.\n";
    return 2;
}

int failed(Context& c, const std::string& message) {
    c.err << "velquin-sim: " << message << "\n";
    return 1;
}

int unreadable(Context& c, const std::string& error) {
    return failed(c, "the state cannot be used: " + error +
                         "\nRun `velquin-sim reset` to start again from the factory memory "
                         "(the stored records are lost then).");
}

std::optional<std::uint32_t> number(const std::string& word, std::uint32_t max) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || error != std::errc{} || end != word.data() + word.size() || value > max) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint8_t> byteValue(const std::string& word) {
    const auto value = number(word, 255);
    return value ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(*value)) : std::nullopt;
}

// Loads the state under the lock, lets `edit` change it and stores it when
// `edit` says it did. Never stores over a state it could not read.
int change(Context& c, const std::function<bool(SimState&)>& edit) {
    if (const std::string error = c.folder.Prepare(); !error.empty()) {
        return failed(c, error);
    }
    const StateLock lock(c.folder);
    if (!lock.ok()) {
        return failed(c, lock.error());
    }
    LoadedState loaded = c.folder.Load();
    if (!loaded.state) {
        return unreadable(c, loaded.error);
    }
    if (edit(*loaded.state)) {
        if (const std::string error = c.folder.Save(*loaded.state); !error.empty()) {
            return failed(c, error);
        }
    }
    return 0;
}

// The device-change half of attach and detach; the state has changed
// already, so a program that cannot be told is only a warning.
void tell(Context& c, platform::DeviceChange event, const std::string& done) {
    const platform::DeviceChangeSent sent = platform::SendDeviceChange(event);
    if (!sent.error.empty()) {
        c.out << done << "; no program told\n";
        c.err << "velquin-sim: warning: cannot tell programs: " << sent.error << "\n";
        return;
    }
    c.out << done << "; told " << sent.reached
          << (sent.reached == 1 ? " program\n" : " programs\n");
}

int plug(Context& c, bool attach) {
    bool wasAttached = false;
    const int code = change(c, [&](SimState& state) {
        wasAttached = state.attached;
        if (state.attached == attach) {
            return false;
        }
        state.attached = attach;
        if (attach) {
            state.generation = NextGeneration(state.generation);
        }
        return true;
    });
    if (code != 0) {
        return code;
    }
    if (wasAttached == attach) {
        c.out << (attach ? "already attached" : "already detached") << "; nobody told\n";
        return 0;
    }
    tell(c, attach ? platform::DeviceChange::Arrival : platform::DeviceChange::RemoveComplete,
         attach ? "attached" : "detached");
    return 0;
}

int reset(Context& c) {
    if (const std::string error = c.folder.Prepare(); !error.empty()) {
        return failed(c, error);
    }
    bool wasAttached = false;
    {
        const StateLock lock(c.folder);
        if (!lock.ok()) {
            return failed(c, lock.error());
        }
        const LoadedState old = c.folder.Load();
        wasAttached = old.state && old.state->attached;
        SimState fresh = FactoryState();
        // A session opened before keeps working only if the gauge stayed plugged in.
        fresh.generation = wasAttached ? old.state->generation
                                       : NextGeneration(old.state ? old.state->generation : 0);
        if (const std::string error = c.folder.Save(fresh); !error.empty()) {
            return failed(c, error);
        }
    }
    const std::string done = "reset to the factory memory, attached";
    if (wasAttached) {
        c.out << done << "\n";
    } else {
        tell(c, platform::DeviceChange::Arrival, done);
    }
    return 0;
}

int status(Context& c) {
    c.out << "state folder: " << c.folder.path() << "\n";
    const LoadedState loaded = c.folder.Load();
    if (!loaded.state) {
        return unreadable(c, loaded.error);
    }
    const SimState& s = *loaded.state;
    c.out << "attached: " << (s.attached ? "yes" : "no") << "\n"
          << "device type: " << int{s.type} << "\n"
          << "configs versions: " << int{s.versions[0]} << " " << int{s.versions[1]} << " "
          << int{s.versions[2]} << "\n"
          << "latency: " << s.latencyMs << " ms\n"
          << "write reply: " << int{s.writeReply} << "\n"
          << "memory: " << (loaded.factory ? "factory, nothing stored yet" : "stored") << "\n";
    if (s.faults.empty()) {
        c.out << "faults: none\n";
    }
    for (const FailRule& rule : s.faults) {
        c.out << "fault: " << FunctionName(rule.function) << " " << rule.Target() << " answers "
              << int{rule.code} << "\n";
    }
    return 0;
}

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

int fail(Context& c, const Args& a) {
    if (a.size() != 3 && a.size() != 4) {
        return badArguments(c, "fail takes FUNCTION TABLE:N [CODE]");
    }
    const auto function = FunctionNamed(a[1]);
    if (!function) {
        return badArguments(c, "no buffer function \"" + a[1] +
                                   "\": SendServiceBuffer, CheckServiceBuffer, CheckBulkBuffer "
                                   "or SendBulkBuffer");
    }
    const auto target = failTarget(a[2]);
    if (!target) {
        return badArguments(c, "\"" + a[2] +
                                   "\" is not emat:1 to emat:20, material:1 to "
                                   "material:60 or identify");
    }
    const auto code = a.size() == 4 ? byteValue(a[3]) : std::optional<std::uint8_t>(2);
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

int noArguments(Context& c, const Args& a, const std::function<int(Context&)>& command) {
    if (a.size() != 1) {
        return badArguments(c, a[0] + " takes no arguments");
    }
    return command(c);
}

} // namespace

int RunControlTool(const Args& args, std::ostream& out, std::ostream& err) {
    Context context{StateFolder(StateFolderPath()), out, err};
    if (args.empty()) {
        return badArguments(context, "no command");
    }
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out << usage;
        return 0;
    }
    const std::map<std::string, std::function<int(Context&, const Args&)>> commands = {
        {"status", [](Context& c, const Args& a) { return noArguments(c, a, status); }},
        {"attach",
         [](Context& c, const Args& a) {
             return noArguments(c, a, [](Context& target) { return plug(target, true); });
         }},
        {"detach",
         [](Context& c, const Args& a) {
             return noArguments(c, a, [](Context& target) { return plug(target, false); });
         }},
        {"reset", [](Context& c, const Args& a) { return noArguments(c, a, reset); }},
        {"clear",
         [](Context& c, const Args& a) {
             return noArguments(c, a, [](Context& target) {
                 return change(target, [](SimState& s) {
                     s.faults.clear();
                     return true;
                 });
             });
         }},
        {"set", set},
        {"fail", fail},
        {"dump", dump},
        {"poke", poke},
        {"trace", trace},
    };
    const auto found = commands.find(command);
    if (found == commands.end()) {
        return badArguments(context, "no command \"" + command + "\"");
    }
    if (context.folder.path().empty()) {
        return failed(context, "no state folder: set VELQUIN_SIM_HOME or HOME");
    }
    return found->second(context, args);
}

} // namespace sim
