#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

// What `work` gave when run as an ordinary user: a flag and a text.
struct UnprivilegedOutcome {
    bool ran = false; // false when the child could not take the user's rights,
                      // or did not end within a minute (then `text` says so)
    bool ok = false;
    std::string text;
};

// Runs `work` in a child process that has dropped root's rights to nobody's
// (65534), member of `groups` besides, so that permissions bind as they do
// for the operator: root writes into a read-only folder regardless.
// Unprivileged callers run it as they are.
inline UnprivilegedOutcome AsUnprivileged(const std::function<std::pair<bool, std::string>()>& work,
                                          const std::vector<gid_t>& groups = {}) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return {};
    }
    if (child == 0) {
        ::close(channel[0]);
        if (::geteuid() == 0 && (::setgroups(groups.size(), groups.data()) != 0 ||
                                 ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(2);
        }
        std::string message;
        try {
            const auto [ok, text] = work();
            message = (ok ? "1" : "0") + text;
        } catch (...) {
            ::_exit(3);
        }
        [[maybe_unused]] const auto written = ::write(channel[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string message;
    char buffer[256];
    // A minute at most: work that hangs (an open that waits on a pipe) ends
    // the child rather than the test run.
    bool hung = false;
    for (;;) {
        pollfd readable{channel[0], POLLIN, 0};
        const int ready = ::poll(&readable, 1, 60'000);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            hung = true;
            ::kill(child, SIGKILL);
            break;
        }
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        message.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (hung) {
        return {false, false, "the unprivileged work was still running after 60 s and was killed"};
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || message.empty()) {
        return {};
    }
    return {true, message[0] == '1', message.substr(1)};
}

} // namespace testsupport
