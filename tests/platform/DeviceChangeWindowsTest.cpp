#include "platform/DeviceChange.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which it needs.
#include <dbt.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// On Windows the window system delivers device changes to the main window;
// nothing of ours listens.
TEST(DeviceChangeWindowsTest, TheListenerStaysClosed) {
    testsupport::TemporaryFolder folder;
    platform::DeviceChangeListener listener(folder.path().string());
    EXPECT_FALSE(listener.ok());
    EXPECT_NE(listener.error().find("window system"), std::string::npos) << listener.error();
    EXPECT_TRUE(listener.ReadPending().empty());
}

// A top-level window of its own thread, as a program's main window is, that
// writes down every WM_DEVICECHANGE it is sent.
class RecordingWindow {
public:
    RecordingWindow() {
        thread_ = std::thread([this] { run(); });
        while (state_ == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~RecordingWindow() {
        if (window_ != nullptr) {
            PostMessageW(window_, WM_CLOSE, 0, 0);
        }
        thread_.join();
    }
    bool ok() const { return window_ != nullptr; }
    std::vector<std::pair<WPARAM, LPARAM>> received() {
        std::vector<std::pair<WPARAM, LPARAM>> copy;
        SendMessageW(window_, WM_NULL, 0, 0); // what was sent before has been handled
        copy = received_;
        return copy;
    }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
        auto* self = reinterpret_cast<RecordingWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_DEVICECHANGE && self != nullptr) {
            self->received_.emplace_back(w, l);
            return TRUE;
        }
        if (message == WM_DESTROY) {
            PostQuitMessage(0);
        }
        return DefWindowProcW(window, message, w, l);
    }
    void run() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"EmatDeviceChangeTestWindow";
        RegisterClassW(&windowClass);
        window_ =
            CreateWindowExW(0, windowClass.lpszClassName, L"device changes", WS_OVERLAPPEDWINDOW, 0,
                            0, 50, 50, nullptr, nullptr, windowClass.hInstance, nullptr);
        if (window_ != nullptr) {
            SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        }
        state_ = 1;
        MSG message;
        while (window_ != nullptr && GetMessageW(&message, nullptr, 0, 0) > 0) {
            DispatchMessageW(&message);
        }
    }

    std::thread thread_;
    std::atomic<int> state_{0};
    HWND window_ = nullptr;
    std::vector<std::pair<WPARAM, LPARAM>> received_;
};

// Plugging the simulated gauge in or out reaches every top-level window as a
// real device does: DBT_DEVNODES_CHANGED, with nothing in LParam. The window
// of the sending program itself is not counted among those told.
TEST(DeviceChangeWindowsTest, EveryTopLevelWindowIsToldTheNodesChanged) {
    RecordingWindow window;
    if (!window.ok()) {
        GTEST_SKIP() << "no window can be made here (Wine without a display)";
    }
    // Other programs running beside the test (the simulator's tool in another
    // suite) may broadcast too, so each send is checked to have reached the
    // window by the time it returns (a window of the sending thread is told
    // at once), and what else came is only checked to be of the same kind.
    for (const auto event :
         {platform::DeviceChange::Arrival, platform::DeviceChange::RemoveComplete}) {
        const std::size_t before = window.received().size();
        const platform::DeviceChangeSent sent = platform::SendDeviceChange(event);
        EXPECT_TRUE(sent.error.empty()) << sent.error;
        EXPECT_GT(window.received().size(), before) << "the window was not told";
    }
    const auto received = window.received();
    ASSERT_GE(received.size(), 2u);
    for (const auto& [w, l] : received) {
        EXPECT_EQ(w, static_cast<WPARAM>(DBT_DEVNODES_CHANGED));
        EXPECT_EQ(l, 0);
    }
}

// device-change-window (DeviceChangeWindowHelper.cpp) started with its
// output in a pipe, read as it comes without ever waiting past a deadline.
class WindowOfAnotherProgram {
public:
    WindowOfAnotherProgram() {
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE write = nullptr;
        if (CreatePipe(&read_, &write, &inherited, 0) == 0) {
            return;
        }
        SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = startup.hStdError = write;
        std::wstring commandLine = L"\"" DEVICE_CHANGE_WINDOW L"\" 2";
        if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                           nullptr, nullptr, &startup, &process_) == 0) {
            process_.hProcess = nullptr;
        }
        CloseHandle(write);
    }
    ~WindowOfAnotherProgram() {
        if (process_.hProcess != nullptr) {
            TerminateProcess(process_.hProcess, 1);
            WaitForSingleObject(process_.hProcess, 5000);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        CloseHandle(read_);
    }
    bool started() const { return process_.hProcess != nullptr; }
    // Its output up to and with the first line ending in `last`, or as far
    // as it came within `seconds`.
    std::string outputUntil(const std::string& last, int seconds) {
        const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
        while (output_.find(last + "\n") == std::string::npos && GetTickCount64() < deadline) {
            DWORD waiting = 0;
            char chunk[256];
            DWORD n = 0;
            if (PeekNamedPipe(read_, nullptr, 0, nullptr, &waiting, nullptr) == 0) {
                break; // it ended and all it wrote has been read
            }
            if (waiting == 0) {
                Sleep(10);
            } else if (ReadFile(read_, chunk, std::min<DWORD>(waiting, sizeof chunk), &n,
                                nullptr) != 0) {
                output_.append(chunk, n);
            }
        }
        return output_;
    }

private:
    HANDLE read_ = nullptr;
    PROCESS_INFORMATION process_{};
    std::string output_;
};

// The windows of other programs are told, and each program told is counted:
// what velquin-sim.exe reports as the programs it reached.
TEST(DeviceChangeWindowsTest, AnotherProgramsWindowIsToldAndCounted) {
    WindowOfAnotherProgram other;
    ASSERT_TRUE(other.started()) << "error " << GetLastError();
    const std::string ready = other.outputUntil("ready", 60);
    if (ready.find("no window") != std::string::npos) {
        GTEST_SKIP() << "no window can be made here (Wine without a display)";
    }
    ASSERT_EQ(ready, "ready\n");
    for (const auto event :
         {platform::DeviceChange::Arrival, platform::DeviceChange::RemoveComplete}) {
        const platform::DeviceChangeSent sent = platform::SendDeviceChange(event);
        EXPECT_TRUE(sent.error.empty()) << sent.error;
        EXPECT_GE(sent.reached, 1) << "the other program's window took it";
    }
    EXPECT_EQ(other.outputUntil("told 2", 60), "ready\ntold 2\n");
}

} // namespace
