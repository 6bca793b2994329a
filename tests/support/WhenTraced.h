#pragma once

#include <string>

namespace testsupport {

// A POSIX shell script that starts `command` in the background, waits until
// the simulator's trace (`simTool trace`) holds a line matching `traced` (a
// grep pattern), runs `then` (where $pid is the command's process) and waits
// for the command's end, whose exit code is the script's. The trace is looked
// at most 500 times, some 10 s at rest, and no longer once the command has
// ended, so a command that ends early fails its test at once; either is said
// on stderr.
inline std::string WhenTraced(const std::string& command, const std::string& simTool,
                              const std::string& traced, const std::string& then) {
    return command + " & pid=$!; tries=0; until " + simTool + " trace | grep -q '" + traced +
           "'; do kill -0 $pid 2>/dev/null || { echo 'the command ended before " + traced +
           "' >&2; break; }; tries=$((tries + 1)); if [ $tries -ge 500 ]; then echo '" + traced +
           " not traced within 500 looks' >&2; break; fi; sleep 0.02; done; " + then +
           "; wait $pid";
}

} // namespace testsupport
