#include "app/QuitOnSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <stdexcept>
#include <string>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's ends; the handler may use nothing else.
int signalPipe[2] = {-1, -1};

extern "C" void writeSignal(int signal) {
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe already holds a signal to quit on: dropping this one loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &number, 1);
    errno = saved;
}

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(__FILE__) + ": " + what + ": errno " +
                             std::to_string(errno));
}

} // namespace

TQuitOnSignals::TQuitOnSignals() {
    if (signalPipe[0] != -1) {
        throw std::logic_error(std::string(__FILE__) + ":" + std::to_string(__LINE__) +
                               ": the signals are already handled");
    }
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        fail("no pipe for the signals");
    }
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TQuitOnSignals::readSignal);
    struct sigaction action {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : endingSignals) {
        if (::sigaction(signal, &action, nullptr) != 0) {
            fail("cannot handle a signal");
        }
    }
}

TQuitOnSignals::~TQuitOnSignals() {
    // A signal from here on ends the process at once, as without this.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : endingSignals) {
        ::sigaction(signal, &action, nullptr);
    }
    delete notifier_;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void TQuitOnSignals::readSignal() {
    unsigned char number = 0;
    while (::read(signalPipe[0], &number, 1) == 1) {
        if (received_ == 0) {
            received_ = number;
        }
    }
    // Not quit(): Qt 6 asks every window to close first, and a window asking
    // whether to drop unsent work would hold the end up with a question
    // nobody answers. exit() ends every running loop, modal boxes' included.
    QCoreApplication::exit(0);
}

void EndAsSignalled(int signal) {
    if (signal == 0) {
        return;
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

#else

TQuitOnSignals::TQuitOnSignals() = default;
TQuitOnSignals::~TQuitOnSignals() = default;
void TQuitOnSignals::readSignal() {}
void EndAsSignalled(int) {}

#endif
