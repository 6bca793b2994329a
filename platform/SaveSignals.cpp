/*
 * Lets a save be undone when a signal ends the program. One global record says what to undo; the
 * handler reads it, undoes it, puts back the action the program had and raises the signal again.
 * One guard installs the handler for the length of a save, and another blocks the same signals
 * while a caller fills the record.
 */
#include "platform/SaveSignals.h"

#include <cerrno>
#include <iterator>
#include <pthread.h>
#include <unistd.h>

namespace platform::save {

SaveInProgress inProgress;

namespace {

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Same index as endingSignals, and at file scope because the handler is given nothing but the
// signal's number.
struct sigaction previousActions[std::size(endingSignals)];
bool handled[std::size(endingSignals)] = {};

// Writes `size` bytes of `data` at `offset` with nothing but system calls
// that a signal handler may make.
bool putAt(int fd, const char* data, std::size_t size, off_t offset) {
    // A short write carries on from where it stopped: if 4 of 10 bytes at offset 0 were taken, 6
    // remain for offset 4.
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

extern "C" void undoAndEnd(int signal) {
    const int savedErrno = errno;
    if (inProgress.what == removeTemporary) {
        ::unlink(inProgress.temporaryPath);
    } else if (inProgress.what == putBackOld) {
        // The signal ends the program whether or not the old contents went
        // back whole: there is no one left to tell.
        (void)putBack(inProgress.fd, inProgress.old, inProgress.oldSize);
    }
    // Cleared so that a later signal does not undo again, should the program's own handler let it
    // live on.
    inProgress.what = nothingToUndo;
    for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
        if (endingSignals[i] == signal) {
            ::sigaction(signal, &previousActions[i], nullptr);
        }
    }
    // The interrupted code may be about to read its own errno.
    errno = savedErrno;
    ::raise(signal); // delivered, with the action the program had, once this returns
}

} // namespace

bool putBack(int fd, const char* old, std::size_t size) {
    // The cut comes after the write: 3 old bytes put back over 5 new ones would otherwise leave 2
    // of the new at the end.
    return putAt(fd, old, size, 0) && ::ftruncate(fd, static_cast<off_t>(size)) == 0 &&
           ::fsync(fd) == 0;
}

SignalGuard::SignalGuard() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &previousFileSize_);

    struct sigaction undo {};
    undo.sa_handler = undoAndEnd;
    ::sigfillset(&undo.sa_mask);
    // The old action is stored before the handler goes in, so the handler has one to put back
    // whenever it runs.
    for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
        ::sigaction(endingSignals[i], nullptr, &previousActions[i]);
        handled[i] = previousActions[i].sa_handler != SIG_IGN;
        if (handled[i]) {
            ::sigaction(endingSignals[i], &undo, nullptr);
        }
    }
}

SignalGuard::~SignalGuard() {
    // Nothing may be left to undo by the time the old actions return.
    inProgress.what = nothingToUndo;
    for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
        if (handled[i]) {
            ::sigaction(endingSignals[i], &previousActions[i], nullptr);
        }
    }
    ::sigaction(SIGXFSZ, &previousFileSize_, nullptr);
}

SignalsHeld::SignalsHeld() {
    sigset_t set;
    ::sigemptyset(&set);
    for (const int signal : endingSignals) {
        ::sigaddset(&set, signal);
    }
    ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

SignalsHeld::~SignalsHeld() {
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace platform::save
