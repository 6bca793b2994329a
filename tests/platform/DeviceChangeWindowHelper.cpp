// A program with one top-level window, as the window is another program to
// velquin-sim.exe: it prints "ready" once the window stands ("no window"
// where none can be made), counts the WM_DEVICECHANGE messages with
// DBT_DEVNODES_CHANGED it is sent, and prints "told N" once it has taken
// WANTED of them, or after 60 s.
//   device-change-window WANTED
#include <windows.h>
// After windows.h, which it needs.
#include <dbt.h>

#include <cstdio>
#include <cwchar>
#include <fcntl.h>
#include <io.h>

namespace {

int told = 0;
int wanted = 1;

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_DEVICECHANGE && w == DBT_DEVNODES_CHANGED && l == 0) {
        if (++told >= wanted) {
            PostQuitMessage(0);
        }
        return TRUE;
    }
    return DefWindowProcW(window, message, w, l);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: device-change-window WANTED\n");
        return 2;
    }
    wanted = static_cast<int>(std::wcstol(argv[1], nullptr, 10));
    ::_setmode(::_fileno(stdout), _O_BINARY); // lines end in LF, as the test reads them
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"EmatDeviceChangeHelperWindow";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"device changes elsewhere",
                                  WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    if (window == nullptr) {
        std::printf("no window\n");
        return 0;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    SetTimer(window, 1, 60000, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0 && message.message != WM_TIMER) {
        DispatchMessageW(&message);
    }
    std::printf("told %d\n", told);
    return 0;
}
