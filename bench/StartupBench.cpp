// The window's start-up against a bare Qt 6 window's, and against Qt's stock
// widgets showing the same controls with nothing behind them: each program
// runs until its window is first painted, the three in turn, and the ratios
// of the medians of their wall time and their peak memory are printed. The
// stock controls against the bare window is the floor any program showing
// these controls stands on; the window against the stock controls is what
// the program adds. The window starts as scripts/run starts it, with the
// simulated gauge attached.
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
    // The display there is, else Qt's own offscreen one: the same for all
    // three programs. QT_QPA_PLATFORM, when set, chooses for all.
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

    const std::string programs[] = {WINDOW_PROGRAM, BARE_PROGRAM, STOCK_PROGRAM};
    std::vector<double> time[3], memory[3];
    for (const std::string& program : programs) {
        (void)run(program); // one of each to warm the caches
    }
    for (int round = 0; round < rounds; ++round) {
        // Each program first, second and last in turn: the machine's drift hits all alike.
        for (int turn = 0; turn < 3; ++turn) {
            const int which = (round + turn) % 3;
            const Run ran = run(programs[which]);
            time[which].push_back(ran.seconds);
            memory[which].push_back(ran.peakMegabytes);
        }
    }
    fs::remove_all(home);

    enum { window, bare, stock };
    const auto ratio = [](const std::vector<double>* of, int measured, int against) {
        return bench::Ratio{bench::median(of[measured]), bench::median(of[against])};
    };
    bool met = bench::Report("start-up to the first paint", ratio(time, window, bare), 1.25);
    met = bench::Report("peak memory at start", ratio(memory, window, bare), 1.2, "MB") && met;
    bench::Note("  stock controls' start-up", ratio(time, stock, bare));
    bench::Note("  stock controls' memory", ratio(memory, stock, bare), "MB");
    met = bench::Report("  start-up over the stock", ratio(time, window, stock), 1.2) && met;
    met = bench::Report("  memory over the stock", ratio(memory, window, stock), 1.1, "MB") && met;
    return met ? 0 : 1;
}
