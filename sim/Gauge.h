#pragma once

#include "sim/SimState.h"
#include "sim/StateFolder.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace sim {

// Result bytes of the buffer calls. The program takes 1, 5, 7 and 8 as
// success; a fault set with `velquin-sim fail` answers its own code.
enum Result : std::uint8_t {
    Success = 1,
    NoDevice = 3,       // detached, state unreadable, or no session open since the last attach
    Refused = 4,        // unknown command, record out of range, or a call out of sequence
    StorageFailed = 9,  // the record could not be stored in the state folder
    InternalFault = 10, // a fault of the simulator itself, told on stderr
};

// The gauge as one process sees it through the link library: the session and
// the current command live here, everything else in the state folder, which
// is read again at every call so the control tool's changes apply at once.
//
// The bulk calls take exactly (buffer, 256, 256, 0), as the real library's
// contract says; any other arguments are Refused.
//
// Sequences: SendServiceBuffer sets the current command (18, or 21 to 24
// with a record in range). CheckServiceBuffer answers 18, 23 and 24;
// CheckBulkBuffer answers 21 and 22, as often as asked; SendBulkBuffer
// stores one record after a 23 or 24 answered 2. Anything else is Refused.
class Gauge {
public:
    std::uint8_t InitUSB();
    std::uint8_t CloseUSB();
    std::uint8_t SendServiceBuffer(std::uint8_t* serviceBuffer);
    std::uint8_t CheckServiceBuffer(std::uint8_t* serviceBuffer);
    std::uint8_t CheckBulkBuffer(std::uint8_t* bulkBuffer, std::int32_t highestIndex,
                                 std::int32_t length, std::int32_t zero);
    std::uint8_t SendBulkBuffer(const std::uint8_t* bulkBuffer, std::int32_t highestIndex,
                                std::int32_t length, std::int32_t zero);

private:
    using Bytes3 = std::array<std::uint8_t, 3>;

    struct Session {
        bool open = false;
        std::string folder; // another state folder is another gauge
        std::uint64_t generation = 0;
    };

    struct Command {
        Bytes3 bytes{};
        bool accepted = false;
        bool writeGranted = false; // a write answered 2 whose record has not come yet
    };

    // Runs `act` on the state under the folder's lock and traces the call,
    // `arguments` after its result; `act` gets no state when the folder
    // cannot be used.
    std::uint8_t
    tracedCall(std::string_view function, const Bytes3& traced,
               const std::function<std::uint8_t(const StateFolder&, LoadedState*)>& act,
               const std::string& arguments = {});
    // One buffer call: checks the device, session and faults, lets `act`
    // answer, stores what it changed, and waits the latency. Holds mutex_.
    std::uint8_t bufferCall(BufferFunction function, const Bytes3& traced, const Bytes3& addressed,
                            const std::function<std::uint8_t(SimState&, bool& changed)>& act,
                            const std::string& arguments = {});
    bool sessionGood(const SimState& state, const std::string& folder) const;

    std::mutex mutex_;
    Session session_;
    Command command_;
};

} // namespace sim
