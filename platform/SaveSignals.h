#pragma once

#include <climits>
#include <csignal>
#include <cstddef>
#include <signal.h>

// The signal clean-up of a save (SafeFile.h): what a signal that ends the
// program must undo first, and the guards that hold the signals for the
// length of a save.
namespace platform::save {

// What a signal that ends the program must undo first: a temporary file to
// remove, or a file being written in place to put back. Kept where the
// handler can reach it without allocating or locking.
struct SaveInProgress {
    volatile std::sig_atomic_t what = 0; // one of the values below
    char temporaryPath[PATH_MAX + 1] = {};
    int fd = -1;
    const char* old = nullptr;
    std::size_t oldSize = 0;
};
constexpr std::sig_atomic_t nothingToUndo = 0, removeTemporary = 1, putBackOld = 2;
extern SaveInProgress inProgress;

// Puts the old contents back into a file written in place, with nothing but
// system calls that a signal handler may make.
[[nodiscard]] bool putBack(int fd, const char* old, std::size_t size);

// For the length of one save: SIGXFSZ ignored, so that a write past the
// file-size limit fails with its error instead of ending the program, and
// SIGINT, SIGTERM and SIGHUP first undo what the save has begun. A signal
// the program ignores stays ignored.
class SignalGuard {
public:
    SignalGuard();
    ~SignalGuard();
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;

private:
    struct sigaction previousFileSize_ {};
};

// Holds the ending signals back while alive, so that a file is never made
// or named without the handler knowing it.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

} // namespace platform::save
