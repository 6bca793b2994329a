#include "SimulatedGauge.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <unistd.h>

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
    home =
        fs::temp_directory_path() / ("emat-gauge-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home);
    fs::create_directories(home);
    ::setenv("VELQUIN_SIM_HOME", (home / "sim").c_str(), 1);
    ::setenv("VELQUIN_DEVICE_EVENTS", (home / "events").c_str(), 1);
    sim("reset");
    clearTrace();
}

void SimulatedGauge::TearDown() {
    fs::remove_all(home);
}

std::string SimulatedGauge::sim(const std::string& arguments) {
    const std::string command = std::string(VELQUIN_SIM_TOOL) + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
        output.append(chunk, n);
    }
    const int status = ::pclose(pipe);
    EXPECT_EQ(status, 0) << command << "\n" << output;
    return output;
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
