// A send of 10 changed material records with each record read back against
// the same send without the reads back, from the simulated gauge at 0 and at
// 20 ms a call, with the real one-second pause after each write.
#include "BenchSupport.h"
#include "Measure.h"

#include "session/Session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

// The one way to send without the reads back, which no front end offers.
class TSessionBenchDoor {
public:
    static void VerifyWrites(TSession& session, bool verify) { session.verifyWrites_ = verify; }
};

namespace {

namespace fs = std::filesystem;

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    const fs::path folder = bench::TemporaryFolder();
    bench::SimulatedGaugeIn(folder);

    bench::QuietUi ui(true);
    const std::string library = VELQUIN_SIM_LIBRARY;
    TSession session(ui, TLinkLibrarySearch{{fs::path(library).parent_path().string()}, false},
                     TLanguage::English, TFormatSettings{'.'});
    session.Backups().folder = folder / "backups";
    session.Journal().folder = folder / "data";
    session.OpenDevice();
    if (session.DeviceState().Connected != 1 || !session.Receive<TMaterialConfigs>()) {
        std::fprintf(stderr, "the simulated gauge did not open\n");
        return 1;
    }
    bool ok = true;
    const auto send = [&](bool verify) {
        return [&, verify] {
            for (std::uint16_t n = 1; n <= 10; ++n) {
                session.SetMark<TMaterialConfigs>(n, true);
            }
            TSessionBenchDoor::VerifyWrites(session, verify);
            ok = static_cast<bool>(session.Send<TMaterialConfigs>()) && ok;
        };
    };
    bool met = true;
    for (const int latency : {0, 20}) {
        bench::Sim("set latency " + std::to_string(latency));
        const bench::Ratio ratio = bench::SideBySide(rounds, send(true), send(false));
        const std::string name = "send 10 verified, " + std::to_string(latency) + " ms";
        // The goal is the one at no latency, where the pauses dominate; at
        // 20 ms a call the reads back cost what they cost, reported alone.
        met = bench::Report(name.c_str(), ratio, latency == 0 ? 1.03 : 1.10) && met;
    }
    fs::remove_all(folder);
    if (!ok) {
        std::fprintf(stderr, "a send failed during the measurement\n");
        return 1;
    }
    return met ? 0 : 3;
}
