#include "tests/support/SimulatedGaugeHome.h"

#include "tests/support/Environment.h"
#include "tests/support/Lines.h"

#include "sim/ControlTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testsupport {

SimulatedGaugeHome::SimulatedGaugeHome() {
#ifdef _WIN32
    std::random_device random;
    for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
        const auto candidate =
            std::filesystem::temp_directory_path() / ("emat-gauge-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            folder_ = candidate;
        }
    }
    if (folder_.empty()) {
        throw std::runtime_error("no temporary folder in " +
                                 std::filesystem::temp_directory_path().string());
    }
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "emat-gauge-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("no temporary folder in " + pattern);
    }
    folder_ = pattern;
#endif
    for (const auto& [name, value] : Environment()) {
        SetEnvironment(name, value);
    }
}

SimulatedGaugeHome::~SimulatedGaugeHome() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::map<std::string, std::string> SimulatedGaugeHome::Environment() const {
    // The program's backups before sends go to the test's own data folder too.
    return {{"VELQUIN_SIM_HOME", (folder_ / "sim").string()},
            {"VELQUIN_DEVICE_EVENTS", (folder_ / "events").string()},
            {"XDG_DATA_HOME", (folder_ / "data").string()},
            {"LOCALAPPDATA", (folder_ / "data").string()}};
}

ProcessResult SimulatedGaugeHome::Tool(const std::vector<std::string>& args) const {
    // Plugging in and out runs the tool as a process, as the user does: a
    // window under test must hear of it from elsewhere, as it would. The
    // other commands run in this process (a start spared is a second under
    // Wine); of them only a reset of a detached gauge tells of a plug, and
    // the tests reset a gauge of their own before anything listens to it.
    const std::string command = args.empty() ? std::string() : args[0];
    if (command == "attach" || command == "detach") {
        std::vector<std::string> argv{VELQUIN_SIM_TOOL};
        argv.insert(argv.end(), args.begin(), args.end());
        return run(argv, Environment());
    }
    for (const auto& [name, value] : Environment()) {
        SetEnvironment(name, value);
    }
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = sim::RunControlToolReporting(args, out, err);
    return {exitCode, out.str(), err.str()};
}

std::string SimulatedGaugeHome::ToolOk(const std::vector<std::string>& args) const {
    const ProcessResult result = Tool(args);
    EXPECT_EQ(result.exitCode, 0) << "velquin-sim " << testing::PrintToString(args) << ": "
                                  << result.err;
    return result.out;
}

std::string SimulatedGaugeHome::Sim(const std::string& words) const {
    std::vector<std::string> args;
    std::istringstream in(words);
    for (std::string word; in >> word;) {
        args.push_back(word);
    }
    return ToolOk(args);
}

std::vector<std::string> SimulatedGaugeHome::Trace() const {
    return Lines(ToolOk({"trace"}));
}

int SimulatedGaugeHome::Traced(const std::string& prefix) const {
    const std::vector<std::string> calls = Trace();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
        return call.starts_with(prefix);
    }));
}

std::vector<std::string> SimulatedGaugeHome::Dump(const std::string& table) const {
    std::vector<std::string> records;
    for (const std::string& line : Lines(ToolOk({"dump", table}))) {
        const std::string prefix = std::to_string(records.size() + 1) + ": ";
        EXPECT_TRUE(line.starts_with(prefix)) << line;
        records.push_back(line.substr(std::min(prefix.size(), line.size())));
    }
    return records;
}

} // namespace testsupport
