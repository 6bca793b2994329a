#pragma once

#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
    int exitCode = -1; // 128 + the signal for a process killed by one, as shells say
    std::string out;
    std::string err;
};

// Runs argv[0] (searched in PATH when it has no slash) with this process's
// environment plus `extraEnv`, stdin from /dev/null (NUL on Windows), and
// waits for it.
// Throws when the program cannot be started.
ProcessResult run(const std::vector<std::string>& argv,
                  const std::map<std::string, std::string>& extraEnv = {});

} // namespace testsupport
