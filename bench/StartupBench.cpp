// The window's start-up against a bare Qt 6 window's: each program runs
// until its window is first painted, the two in turn, and the ratios of the
// medians of their wall time and their peak memory are printed. The window
// starts as scripts/run starts it, with the simulated gauge attached.
#include "BenchSupport.h"
#include "Measure.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
    double seconds = 0;
    double peakMegabytes = 0;
};

// One run of `program` to its end: its wall time and its peak memory.
Run run(const std::string& program) {
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        throw std::runtime_error(program + " did not end well");
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {seconds, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 9;
    // The display there is, else Qt's own offscreen one: the same for both
    // programs. QT_QPA_PLATFORM, when set, chooses for both.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    const fs::path home =
        fs::temp_directory_path() / ("emat-startup-bench-" + std::to_string(::getpid()));
    fs::create_directories(home);
    ::setenv("VELQUIN_SIM_HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    fs::permissions(home, fs::perms::owner_all);
    bench::Sim("reset");

    std::vector<double> windowTime, bareTime, windowMemory, bareMemory;
    (void)run(WINDOW_PROGRAM); // one of each to warm the caches
    (void)run(BARE_PROGRAM);
    for (int round = 0; round < rounds; ++round) {
        const bool windowFirst = round % 2 == 0;
        const Run first = run(windowFirst ? WINDOW_PROGRAM : BARE_PROGRAM);
        const Run second = run(windowFirst ? BARE_PROGRAM : WINDOW_PROGRAM);
        const Run& window = windowFirst ? first : second;
        const Run& bare = windowFirst ? second : first;
        windowTime.push_back(window.seconds);
        bareTime.push_back(bare.seconds);
        windowMemory.push_back(window.peakMegabytes);
        bareMemory.push_back(bare.peakMegabytes);
    }
    fs::remove_all(home);

    const bench::Ratio time{bench::median(windowTime), bench::median(bareTime)};
    const bench::Ratio memory{bench::median(windowMemory), bench::median(bareMemory)};
    bool met = bench::Report("start-up to the first paint", time, 1.5);
    met = bench::Report("peak memory at start", memory, 1.2, "MB") && met;
    return met ? 0 : 1;
}
