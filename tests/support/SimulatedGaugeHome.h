#pragma once

#include "tests/support/RunProcess.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// A simulated gauge of the test's own: a fresh state folder and device-event
// folder, named in this process's environment (the link library reads them
// there) and given to every program a test starts, so a test never meets the
// user's gauge or their running programs. Starts from the factory memory.
// The user's data folder (XDG_DATA_HOME; LOCALAPPDATA on Windows), where
// sends leave their backups, is the folder's "data" too.
class SimulatedGaugeHome {
public:
    SimulatedGaugeHome();
    ~SimulatedGaugeHome();
    SimulatedGaugeHome(const SimulatedGaugeHome&) = delete;
    SimulatedGaugeHome& operator=(const SimulatedGaugeHome&) = delete;

    // velquin-sim with `args`, run directly (no shell).
    ProcessResult Tool(const std::vector<std::string>& args) const;
    // velquin-sim with the blank-separated words of `words`; the test fails
    // unless it exits 0. Its standard output.
    std::string Sim(const std::string& words) const;
    std::string ToolOk(const std::vector<std::string>& args) const;
    // The library calls since the last `trace --clear`.
    std::vector<std::string> Trace() const;
    // How many of those start with `prefix` ("CheckBulkBuffer 22 ").
    int Traced(const std::string& prefix) const;
    // `dump TABLE`: each record's bytes in lower-case hex, record 1 first.
    std::vector<std::string> Dump(const std::string& table) const;

    // The two folders, as the environment a child program needs.
    std::map<std::string, std::string> Environment() const;
    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

} // namespace testsupport
