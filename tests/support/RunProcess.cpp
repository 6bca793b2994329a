#include "tests/support/RunProcess.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {
namespace {

std::runtime_error failure(const std::string& what, int error = errno) {
    return std::runtime_error("RunProcess.cpp: " + what + ": " + std::strerror(error));
}

// No test waits on a child longer than this (ctest gives a test 120 s): a
// child still running then is killed with all it started, and the test
// fails with that said instead of hanging.
constexpr std::chrono::seconds longestRun{60};
// How long the pipes may stay open once the child's group is killed.
constexpr std::chrono::seconds afterKill{5};

// Both pipes at once, so a child that fills one while we wait on the other
// cannot stall. Returns false when the child's process group had to be
// killed at the deadline.
bool drain(int outFd, int errFd, pid_t group, std::string& out, std::string& err) {
    using Clock = std::chrono::steady_clock;
    std::array<pollfd, 2> fds{pollfd{outFd, POLLIN, 0}, pollfd{errFd, POLLIN, 0}};
    std::array<std::string*, 2> sinks{&out, &err};
    int open = 2;
    auto deadline = Clock::now() + longestRun;
    bool killed = false;
    while (open > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        const int ready =
            ::poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, left.count())));
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw failure("poll");
        }
        if (ready == 0) {
            if (killed) {
                break; // something outside the group holds the pipes
            }
            ::killpg(group, SIGKILL);
            killed = true;
            deadline = Clock::now() + afterKill;
            continue;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char chunk[4096];
            const ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                sinks[i]->append(chunk, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
    return !killed;
}

} // namespace

ProcessResult run(const std::vector<std::string>& argv,
                  const std::map<std::string, std::string>& extraEnv) {
    if (argv.empty()) {
        throw std::invalid_argument("RunProcess.cpp: run needs a program");
    }
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string setting = *entry;
        if (!extraEnv.contains(setting.substr(0, setting.find('=')))) {
            environment.push_back(setting);
        }
    }
    for (const auto& [name, value] : extraEnv) {
        environment.push_back(name + "=" + value);
    }
    std::vector<char*> args, envp;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    for (const std::string& e : environment) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);

    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0) {
        throw failure("pipe");
    }
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        throw failure("pipe");
    }
    // Its own process group, so that a deadline ends whatever it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    pid_t pid = 0;
    const int spawned =
        ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ProcessResult result;
    const auto started = std::chrono::steady_clock::now();
    bool finished = true;
    if (spawned == 0) {
        finished = drain(outPipe[0], errPipe[0], pid, result.out, result.err);
    }
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    if (spawned != 0) {
        throw failure("cannot start " + argv[0], spawned);
    }
    // A child that closed its output may still run: it too gets until the
    // deadline, counted from its start.
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            break;
        }
        if (ended < 0 && errno != EINTR) {
            throw failure("waitpid");
        }
        if (std::chrono::steady_clock::now() > started + longestRun) {
            ::killpg(pid, SIGKILL);
            finished = false;
        }
        ::usleep(finished ? 1000 : 10000);
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (!finished) {
        result.err += "\n[" + argv[0] + " was still running after " +
                      std::to_string(longestRun.count()) + " s and was killed]\n";
    }
    return result;
}

} // namespace testsupport
