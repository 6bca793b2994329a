// Saves through WriteFileSafely as ematcfg.exe would, and has its console
// stop it half way:
//   safe-write-helper TARGET ctrl-c|ctrl-break
// Once 1000 of the 5000 bytes are written it sends the event to its own
// console (one of its own when it has none) and waits for it to arrive.
// Prints "saved" when the save succeeds and "not saved: " and the error when
// it fails: either means the event did not end the program.
#include "platform/SafeFile.h"
#include "platform/WindowsText.h"

#include <cstdio>
#include <io.h>
#include <string>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: safe-write-helper TARGET ctrl-c|ctrl-break\n");
        return 2;
    }
    const std::wstring how = argv[2];
    const DWORD event = how == L"ctrl-c" ? CTRL_C_EVENT : CTRL_BREAK_EVENT;
    FreeConsole();
    if (AllocConsole() == 0) {
        std::fprintf(stderr, "no console: error %lu\n", GetLastError());
        return 3;
    }
    // Ctrl-C reaches a process only while it has not turned it off.
    SetConsoleCtrlHandler(nullptr, FALSE);
    platform::WriteFunction write = [event, written = std::size_t{0}](int fd, const void* data,
                                                                      std::size_t size) mutable {
        if (written >= 1000) {
            GenerateConsoleCtrlEvent(event, 0);
            Sleep(2000); // the handler runs on a thread of its own meanwhile
        }
        const std::size_t now = size < 1000 ? size : 1000;
        written += now;
        return static_cast<ssize_t>(::_write(fd, data, static_cast<unsigned>(now)));
    };
    const platform::SafeWriteResult result =
        platform::WriteFileSafely(platform::Utf8FromWide(argv[1]), std::string(5000, 'n'), write);
    if (!result.ok) {
        // The console's handlers end the program once the save is undone.
        Sleep(5000);
        std::printf("not saved: %s\n", result.problem.Text(TLanguage::English).c_str());
        return 1;
    }
    std::printf("saved\n");
    return 0;
}
