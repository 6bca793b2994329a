#include "sim/Gauge.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace sim {
namespace {

constexpr std::uint8_t identify = 18;

struct Addressed {
    Table table;
    int record;
};

// The record a read or write command names, whether in range or not.
std::optional<Addressed> addressedRecord(const std::array<std::uint8_t, 3>& command) {
    // Bytes 21, 1, 4 name record 1 * 256 + 4 = 260. The range is left to SendServiceBuffer, so
    // that a fault rule is looked up before the command is judged.
    const int record = command[1] * 256 + command[2]; // high byte first
    switch (command[0]) {
    case 21:
    case 23:
        return Addressed{Table::Emat, record};
    case 22:
    case 24:
        return Addressed{Table::Material, record};
    // The identify command and unknown codes name no record, so no record fault can match them.
    default:
        return std::nullopt;
    }
}

bool isRead(std::uint8_t code) {
    return code == 21 || code == 22;
}

bool isWrite(std::uint8_t code) {
    return code == 23 || code == 24;
}

// The one form of a bulk call the link library takes: a buffer of 257 bytes
// (highest index 256), 256 bytes to move, and 0.
bool bulkArgumentsValid(const std::uint8_t* buffer, std::int32_t highestIndex, std::int32_t length,
                        std::int32_t zero) {
    return buffer != nullptr && highestIndex == 256 && length == 256 && zero == 0;
}

// Text for the trace only. A good bulk read of record 5 is logged as "CheckBulkBuffer 21 0 5 1 256
// 256 0", where the 1 is the result.
std::string bulkArguments(std::int32_t highestIndex, std::int32_t length, std::int32_t zero) {
    return std::to_string(highestIndex) + " " + std::to_string(length) + " " + std::to_string(zero);
}

} // namespace

// The generation is the one InitUSB saw. Once the stored state carries another, the session is
// stale and buffer calls answer NoDevice until InitUSB runs again.
bool Gauge::sessionGood(const SimState& state, const std::string& folder) const {
    return session_.open && session_.folder == folder && session_.generation == state.generation;
}

std::uint8_t
Gauge::tracedCall(std::string_view function, const Bytes3& traced,
                  const std::function<std::uint8_t(const StateFolder&, LoadedState*)>& act,
                  const std::string& arguments) {
    const StateFolder folder(StateFolderPath());
    // Prepare gives an empty string when the folder can be used. Otherwise `act` still runs, with
    // no state, so that InitUSB can close its session; such a call leaves no trace line.
    if (!folder.Prepare().empty()) {
        return act(folder, nullptr);
    }
    const StateLock lock(folder);
    if (!lock.ok()) {
        return act(folder, nullptr);
    }
    // The lock is held from here to the return, so loading, answering, saving and tracing form one
    // step for others who take the same lock.
    LoadedState loaded = folder.Load();
    const std::uint8_t result = act(folder, &loaded);
    // The trace is a testing aid; a call does not fail for want of it.
    folder.AppendTrace(std::string(function) + " " + std::to_string(traced[0]) + " " +
                       std::to_string(traced[1]) + " " + std::to_string(traced[2]) + " " +
                       std::to_string(result) + (arguments.empty() ? "" : " " + arguments));
    return result;
}

std::uint8_t Gauge::bufferCall(BufferFunction function, const Bytes3& traced,
                               const Bytes3& addressed,
                               const std::function<std::uint8_t(SimState&, bool&)>& act,
                               const std::string& arguments) {
    // Stays 0 when no state could be loaded, so such a call returns without waiting.
    std::uint32_t latencyMs = 0;
    const std::uint8_t result = tracedCall(
        FunctionName(function), traced,
        [&](const StateFolder& folder, LoadedState* loaded) -> std::uint8_t {
            if (loaded == nullptr || !loaded->state) {
                return NoDevice;
            }
            SimState& state = *loaded->state;
            // Taken before the checks below, so a detached gauge, a stale session and a fault are
            // as slow to answer as a success.
            latencyMs = state.latencyMs;
            if (!state.attached || !sessionGood(state, folder.path())) {
                return NoDevice;
            }
            const std::optional<Addressed> target = addressedRecord(addressed);
            // The lookup uses `addressed`, not `traced`: CheckServiceBuffer logs the caller's
            // bytes but is matched by the command sent before. An identify rule ignores its table
            // and record, which are mere fillers.
            const auto rule =
                std::find_if(state.faults.begin(), state.faults.end(), [&](const FailRule& r) {
                    const bool asked = r.identify && addressed[0] == identify;
                    const bool record = !r.identify && target && r.table == target->table &&
                                        r.record == target->record;
                    return r.function == function && (asked || record);
                });
            if (rule != state.faults.end()) {
                // Returns before `act`, so a faulted SendServiceBuffer leaves its command
                // unaccepted and the calls that follow it are refused.
                return rule->code;
            }
            bool changed = false;
            const std::uint8_t answer = act(state, changed);
            // After a failed save the changed state is simply dropped with this call; the next
            // call loads the folder afresh.
            if (changed && !folder.Save(state).empty()) {
                return StorageFailed;
            }
            return answer;
        },
        arguments);
    // Outside the folder's lock, so a slow link does not hold up the tool.
    std::this_thread::sleep_for(std::chrono::milliseconds(latencyMs));
    return result;
}

std::uint8_t Gauge::InitUSB() {
    const std::lock_guard guard(mutex_);
    // The old command is void even if no device is found. Its bytes stay, because the trace prints
    // them.
    command_.accepted = false;
    command_.writeGranted = false;
    return tracedCall("InitUSB", command_.bytes,
                      [&](const StateFolder& folder, LoadedState* loaded) -> std::uint8_t {
                          if (loaded == nullptr || !loaded->state || !loaded->state->attached) {
                              session_.open = false;
                              return 0;
                          }
                          const SimState& state = *loaded->state;
                          // A type of 0 looks to the caller just like a detached gauge, so it
                          // opens no session.
                          session_ = {state.type != 0, folder.path(), state.generation};
                          return state.type;
                      });
}

std::uint8_t Gauge::CloseUSB() {
    const std::lock_guard guard(mutex_);
    session_.open = false;
    command_.accepted = false;
    command_.writeGranted = false;
    // Succeeds whatever the state folder holds; going through tracedCall serves only the log.
    return tracedCall("CloseUSB", command_.bytes,
                      [](const StateFolder&, LoadedState*) -> std::uint8_t { return Success; });
}

std::uint8_t Gauge::SendServiceBuffer(std::uint8_t* serviceBuffer) {
    const std::lock_guard guard(mutex_);
    if (serviceBuffer == nullptr) {
        // With no bytes to read, the current command stays in force. The zeroed `addressed`
        // matches no fault rule, but a missing device or session still comes before Refused.
        return bufferCall(BufferFunction::SendServiceBuffer, command_.bytes, {},
                          [](SimState&, bool&) -> std::uint8_t { return Refused; });
    }
    // Whatever comes of it, this is now the last command sent.
    command_ = {{serviceBuffer[0], serviceBuffer[1], serviceBuffer[2]}, false, false};
    // The command was stored as not accepted, and only the lambda can change that. An answer of
    // NoDevice or a fault code therefore leaves nothing for later calls to act on.
    return bufferCall(BufferFunction::SendServiceBuffer, command_.bytes, command_.bytes,
                      [&](SimState&, bool&) -> std::uint8_t {
                          const std::optional<Addressed> target = addressedRecord(command_.bytes);
                          // Records count from 1, so bytes 21, 0, 0 are refused. The later calls
                          // rely on this check when they use the target without testing it.
                          command_.accepted = command_.bytes[0] == identify ||
                                              (target && target->record >= 1 &&
                                               target->record <= Shape(target->table).records);
                          return command_.accepted ? Success : Refused;
                      });
}

std::uint8_t Gauge::CheckServiceBuffer(std::uint8_t* serviceBuffer) {
    const std::lock_guard guard(mutex_);
    const Bytes3 traced = serviceBuffer == nullptr
                              ? command_.bytes
                              : Bytes3{serviceBuffer[0], serviceBuffer[1], serviceBuffer[2]};
    return bufferCall(BufferFunction::CheckServiceBuffer, traced, command_.bytes,
                      [&](SimState& state, bool&) -> std::uint8_t {
                          const std::uint8_t code = command_.bytes[0];
                          if (serviceBuffer == nullptr || !command_.accepted) {
                              return Refused;
                          }
                          if (code == identify) {
                              // The reply is 1 and then the version bytes, 1 1 0 0 for a factory
                              // gauge, so the caller's buffer needs room for more than the three
                              // command bytes.
                              serviceBuffer[0] = 1;
                              std::copy(state.versions.begin(), state.versions.end(),
                                        serviceBuffer + 1);
                              return Success;
                          }
                          // Read commands are answered through CheckBulkBuffer instead.
                          if (!isWrite(code)) {
                              return Refused;
                          }
                          serviceBuffer[0] = state.writeReply;
                          // Any reply other than 2 also takes back an earlier grant, although the
                          // call itself still succeeds.
                          command_.writeGranted = state.writeReply == 2;
                          return Success;
                      });
}

std::uint8_t Gauge::CheckBulkBuffer(std::uint8_t* bulkBuffer, std::int32_t highestIndex,
                                    std::int32_t length, std::int32_t zero) {
    const std::lock_guard guard(mutex_);
    return bufferCall(
        BufferFunction::CheckBulkBuffer, command_.bytes, command_.bytes,
        [&](SimState& state, bool&) -> std::uint8_t {
            const std::optional<Addressed> target = addressedRecord(command_.bytes);
            // An accepted read command has a target in range, so past this test `target` can be
            // used as it is.
            if (!command_.accepted || !isRead(command_.bytes[0]) ||
                !bulkArgumentsValid(bulkBuffer, highestIndex, length, zero)) {
                return Refused;
            }
            const auto record = state.Record(target->table, target->record);
            // Copies the record's own size, not `length`; buffer bytes past the record keep what
            // they held.
            std::copy(record.begin(), record.end(), bulkBuffer);
            return Success;
        },
        bulkArguments(highestIndex, length, zero));
}

std::uint8_t Gauge::SendBulkBuffer(const std::uint8_t* bulkBuffer, std::int32_t highestIndex,
                                   std::int32_t length, std::int32_t zero) {
    const std::lock_guard guard(mutex_);
    // The trace tells a store fault that acted after the call's arguments.
    std::string arguments = bulkArguments(highestIndex, length, zero);
    const std::uint8_t result = bufferCall(
        BufferFunction::SendBulkBuffer, command_.bytes, command_.bytes,
        [&](SimState& state, bool& changed) -> std::uint8_t {
            const std::optional<Addressed> target = addressedRecord(command_.bytes);
            if (!command_.writeGranted ||
                !bulkArgumentsValid(bulkBuffer, highestIndex, length, zero)) {
                return Refused;
            }
            const auto faulty = [&](BufferFunction fault) {
                return std::any_of(
                    state.faults.begin(), state.faults.end(), [&](const FailRule& r) {
                        return r.function == fault && !r.identify && r.table == target->table &&
                               r.record == target->record;
                    });
            };
            if (faulty(BufferFunction::Store)) {
                arguments += " fail store: old bytes kept";
                return Success;
            }
            const auto record = state.Record(target->table, target->record);
            std::copy(bulkBuffer, bulkBuffer + record.size(), record.begin());
            if (faulty(BufferFunction::Garble)) {
                record.back() ^= 0x01;
                arguments += " fail garble: last byte changed";
            }
            changed = true;
            return Success;
        },
        arguments);
    // One record a write command; a failed store may be sent again.
    if (result == Success) {
        command_.writeGranted = false;
    }
    return result;
}

} // namespace sim
