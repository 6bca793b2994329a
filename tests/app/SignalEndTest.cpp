// emat-manager ended by a signal takes itself down as at a normal end: the
// private folder of Qt's settings goes, its device-change listener too, and
// the process still ends by the signal it was sent.
#include "app/QuitOnSignals.h"
#include "tests/support/FolderEntries.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#ifndef _WIN32

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr auto bound = 20s;

// The window started with its temporary files in `temporary`, its runtime
// folder `runtime` and its device-change listener in `events`.
pid_t startWindow(const std::filesystem::path& temporary, const std::filesystem::path& runtime,
                  const std::filesystem::path& events) {
    const std::vector<std::string> given = {
        "TMPDIR=" + temporary.string(), "XDG_RUNTIME_DIR=" + runtime.string(),
        "VELQUIN_DEVICE_EVENTS=" + events.string(), "QT_QPA_PLATFORM=offscreen"};
    std::vector<std::string> variables = given;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view text = *variable;
        const auto named = [&text](const std::string& one) {
            return text.starts_with(one.substr(0, one.find('=') + 1));
        };
        if (std::none_of(given.begin(), given.end(), named)) {
            variables.emplace_back(text);
        }
    }
    std::vector<char*> environment;
    for (std::string& variable : variables) {
        environment.push_back(variable.data());
    }
    environment.push_back(nullptr);
    std::string program = EMAT_MANAGER;
    char* arguments[] = {program.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environment.data()) !=
        0) {
        ADD_FAILURE() << "cannot start " << program;
        return 0;
    }
    return child;
}

// Whether `folder` holds an entry of `child`'s whose name starts so.
bool holds(const std::filesystem::path& folder, const std::string& start, pid_t child) {
    const std::string named = start + std::to_string(child);
    const std::vector<std::string> entries = testsupport::EntryNames(folder);
    return std::any_of(entries.begin(), entries.end(),
                       [&named](const std::string& entry) { return entry.starts_with(named); });
}

// The child's status once it has ended within the bound; killed and -1 if not.
int endedStatus(pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            return status;
        }
        std::this_thread::sleep_for(10ms);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
}

class SignalEndTest : public testing::TestWithParam<int> {};

TEST_P(SignalEndTest, LeavesNoTemporaryFolderAndEndsByTheSignal) {
    const int signal = GetParam();
    const testsupport::TemporaryFolder temporary, runtime, events;
    for (const auto* folder : {&runtime, &events}) {
        std::filesystem::permissions(folder->path(), std::filesystem::perms::owner_all);
    }
    const pid_t child = startWindow(temporary.path(), runtime.path(), events.path());
    ASSERT_NE(child, 0);
    // Its device-change listener is made once the signals are handled.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!holds(events.path(), "listener-", child) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    const bool started = holds(events.path(), "listener-", child);
    // What a file dialog would have written into Qt's settings folder of the run.
    const std::filesystem::path settings =
        runtime.path() / ("emat-manager-qt-" + std::to_string(child));
    std::filesystem::create_directory(settings);
    std::ofstream(settings / "QtProject.conf") << "[FileDialog]\nhistory=/somewhere\n";
    ASSERT_EQ(::kill(child, signal), 0);
    const int status = endedStatus(child);
    ASSERT_TRUE(started) << "no device-change listener within the bound";
    ASSERT_NE(status, -1) << "the window did not end within the bound";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    EXPECT_FALSE(std::filesystem::exists(settings)) << "Qt's settings of the run stay";
    EXPECT_FALSE(holds(events.path(), "listener-", child)) << "the listener stays";
    EXPECT_EQ(testsupport::EntryNames(temporary.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, SignalEndTest, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& signal) {
                             return std::string(sigabbrev_np(signal.param));
                         });

// A window that would not close: the close question of unsent work, asked
// of nobody when the system ends the program.
class TWindowThatStays : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// The signal ends the event loop whatever a window answers to a close: the
// program must not hang on a question when the system ends it.
TEST(QuitOnSignalsTest, ASignalEndsTheLoopWhereAWindowWouldNotClose) {
    TQuitOnSignals quit;
    TWindowThatStays window;
    window.show();
    bool timedOut = false;
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    QTimer::singleShot(10000, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    QApplication::exec();
    EXPECT_FALSE(timedOut) << "the loop went on after SIGTERM";
    EXPECT_EQ(quit.Received(), SIGTERM);
}

} // namespace

#endif
