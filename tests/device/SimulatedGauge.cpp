#include "SimulatedGauge.h"

#include "tests/support/Environment.h"
#include "tests/support/RunProcess.h"

#include <sstream>

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

void SimulatedGauge::SetUp() {
    home = fs::temp_directory_path() /
           ("emat-gauge-" + std::to_string(testsupport::ProcessId()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home);
    fs::create_directories(home);
    testsupport::SetEnvironment("VELQUIN_SIM_HOME", (home / "sim").string());
    testsupport::SetEnvironment("VELQUIN_DEVICE_EVENTS", (home / "events").string());
    sim("reset");
    clearTrace();
}

void SimulatedGauge::TearDown() {
    fs::remove_all(home);
}

std::string SimulatedGauge::sim(const std::string& arguments) {
    std::vector<std::string> argv{VELQUIN_SIM_TOOL};
    std::istringstream words(arguments);
    for (std::string word; words >> word;) {
        argv.push_back(word);
    }
    const testsupport::ProcessResult result = testsupport::run(argv);
    EXPECT_EQ(result.exitCode, 0) << "velquin-sim " << arguments << "\n"
                                  << result.out << result.err;
    return result.out;
}

std::vector<std::string> SimulatedGauge::trace() {
    return Lines(sim("trace"));
}

std::string SimulatedGauge::stored(const std::string& table, int number) {
    const std::string prefix = std::to_string(number) + ": ";
    for (const std::string& line : Lines(sim("dump " + table))) {
        if (line.rfind(prefix, 0) == 0) {
            return line.substr(prefix.size());
        }
    }
    ADD_FAILURE() << "no record " << number << " in the " << table << " dump";
    return {};
}

TLinkLibrarySearch SimulatedGauge::simulatorSearch() const {
    return TLinkLibrarySearch{{fs::path(VELQUIN_SIM_LIBRARY).parent_path().string()}, false};
}
