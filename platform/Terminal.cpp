/*
 * Tells whether standard error is a terminal and, on Windows, sets the standard streams to binary
 * and the console to UTF-8.
 */
#include "platform/Terminal.h"

#ifdef _WIN32
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace platform {

bool StandardErrorIsTerminal() {
#ifdef _WIN32
    // A console answers GetConsoleMode; a pipe or a file does not.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
#else
    return ::isatty(STDERR_FILENO) == 1;
#endif
}

#ifdef _WIN32

namespace {
UINT consoleCodePage = 0;
void restoreConsoleCodePage() {
    SetConsoleOutputCP(consoleCodePage);
}
} // namespace

void UseUtf8StandardStreams() {
    // What is already buffered goes out under the old mode before it changes.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    DWORD mode = 0;
    // A non-zero page means an earlier call has stored the original; storing again would take
    // UTF-8 for the page to restore at exit.
    if (consoleCodePage == 0 && (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0 ||
                                 GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0)) {
        consoleCodePage = GetConsoleOutputCP();
        if (consoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8) != 0) {
            std::atexit(restoreConsoleCodePage);
        }
    }
}

#else

void UseUtf8StandardStreams() {}

#endif

} // namespace platform
