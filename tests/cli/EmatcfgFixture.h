#pragma once

// ematcfg run as a process against a simulated gauge of its own.
#include "tests/support/Lines.h"
#include "tests/support/RunProcess.h"
#include "tests/support/SimulatedGaugeHome.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace ematcfgtest {

namespace fs = std::filesystem;
using testsupport::ProcessResult;

inline void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// ematcfg against a simulated gauge of its own, in English unless told
// otherwise, with the gauge's pauses reported instead of waited.
class EmatcfgTest : public testing::Test {
protected:
    ProcessResult ematcfg(std::vector<std::string> arguments,
                          std::map<std::string, std::string> env = {}) {
        arguments.insert(arguments.begin(), EMATCFG);
        env.emplace("LC_ALL", "C.UTF-8");
        return testsupport::run(arguments, environment(env));
    }
    std::string sim(const std::string& arguments) { return gauge.Sim(arguments); }
    std::vector<std::string> trace() { return gauge.Trace(); }
    int traced(const std::string& prefix) {
        const auto calls = trace();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const auto& call) {
            return call.rfind(prefix, 0) == 0;
        }));
    }
    fs::path file(const std::string& name) const { return folder.path() / name; }
    std::string path(const std::string& name) const { return file(name).string(); }

    std::map<std::string, std::string> environment(std::map<std::string, std::string> env) {
        env.merge(gauge.Environment());
        env.emplace("EMATCFG_FAKE_CLOCK", "1");
        env.emplace("LC_ALL", "");
        env.emplace("LANG", "");
        return env;
    }

    testsupport::TemporaryFolder folder;
    testsupport::SimulatedGaugeHome gauge;
};

} // namespace ematcfgtest
