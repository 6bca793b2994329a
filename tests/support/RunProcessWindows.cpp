// The Windows side of RunProcess.h: CreateProcessW with pipes for both
// outputs, both drained as they fill so that neither can stall.
#include "tests/support/RunProcess.h"

#include "platform/WindowsText.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <stdexcept>
#include <windows.h>

namespace testsupport {
namespace {

std::wstring wide(const std::string& utf8) {
    return platform::WideFromUtf8(utf8);
}

std::runtime_error failure(const std::string& what) {
    return std::runtime_error("RunProcessWindows.cpp: " + what + ": error " +
                              std::to_string(GetLastError()));
}

// One argument as the C runtime of the child splits the command line.
std::wstring quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring out = L"\"";
    for (auto it = argument.begin();; ++it) {
        std::size_t backslashes = 0;
        while (it != argument.end() && *it == L'\\') {
            ++it;
            ++backslashes;
        }
        if (it == argument.end()) {
            out.append(backslashes * 2, L'\\');
            break;
        }
        if (*it == L'"') {
            out.append(backslashes * 2 + 1, L'\\');
        } else {
            out.append(backslashes, L'\\');
        }
        out.push_back(*it);
    }
    return out + L"\"";
}

std::wstring upper(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
    return text;
}

// This process's environment with `extraEnv` put over it; names compare
// without case, as Windows has them.
std::wstring environmentBlock(const std::map<std::string, std::string>& extraEnv) {
    std::map<std::wstring, std::wstring> settings;
    wchar_t* strings = GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
        const std::wstring setting = entry;
        // Entries like "=C:=C:\\..." keep the current folder of each drive.
        const std::size_t equals = setting.find(L'=', 1);
        settings[upper(setting.substr(0, equals))] = setting;
    }
    FreeEnvironmentStringsW(strings);
    for (const auto& [name, value] : extraEnv) {
        settings[upper(wide(name))] = wide(name) + L"=" + wide(value);
    }
    std::wstring block;
    for (const auto& [name, setting] : settings) {
        block += setting;
        block.push_back(L'\0');
    }
    block.push_back(L'\0');
    return block;
}

// No test waits on a child longer than this (ctest gives a test 120 s): a
// child still running then is ended, and the test fails with that said.
constexpr DWORD longestRunMs = 60000;

// What the pipe holds now, without waiting. False when it held nothing.
bool takeWaiting(HANDLE pipe, std::string& sink) {
    bool took = false;
    DWORD waiting = 0;
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) != 0 && waiting > 0) {
        char chunk[4096];
        DWORD n = 0;
        if (ReadFile(pipe, chunk, std::min<DWORD>(waiting, sizeof chunk), &n, nullptr) == 0) {
            break;
        }
        sink.append(chunk, n);
        took = true;
    }
    return took;
}

// Both outputs until the child has ended and its pipes hold nothing more.
// They are not read to their end: a program the child started may hold
// them open long after it (Wine's desktop process, started by the first
// program that looks for windows, does). False when the child had to be
// ended at the deadline.
bool drain(HANDLE process, HANDLE out, HANDLE err, ProcessResult& result) {
    const ULONGLONG deadline = GetTickCount64() + longestRunMs;
    bool ended = false;
    bool killed = false;
    for (;;) {
        const bool took = takeWaiting(out, result.out) | takeWaiting(err, result.err);
        if (ended && !took) {
            return !killed;
        }
        if (!ended && WaitForSingleObject(process, took ? 0 : 5) == WAIT_OBJECT_0) {
            ended = true; // once more round, for what it wrote last
        } else if (!ended && GetTickCount64() > deadline) {
            TerminateProcess(process, 137);
            WaitForSingleObject(process, 5000);
            ended = killed = true;
        }
    }
}

} // namespace

ProcessResult run(const std::vector<std::string>& argv,
                  const std::map<std::string, std::string>& extraEnv) {
    if (argv.empty()) {
        throw std::invalid_argument("RunProcessWindows.cpp: run needs a program");
    }
    std::wstring commandLine;
    for (const std::string& argument : argv) {
        commandLine += (commandLine.empty() ? L"" : L" ") + quoted(wide(argument));
    }
    std::wstring environment = environmentBlock(extraEnv);

    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    if (CreatePipe(&outRead, &outWrite, &inherited, 0) == 0) {
        throw failure("CreatePipe");
    }
    if (CreatePipe(&errRead, &errWrite, &inherited, 0) == 0) {
        CloseHandle(outRead);
        CloseHandle(outWrite);
        throw failure("CreatePipe");
    }
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                               OPEN_EXISTING, 0, nullptr);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    const auto start = [&] {
        return CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                              CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(),
                              nullptr, &startup, &process);
    };
    BOOL started = start();
    DWORD startError = GetLastError();
    // Wine under load now and then fails to make a process at all, with
    // ERROR_INTERNAL_ERROR, before anything of the program has run: that one
    // failure, which is Wine's and not the program's, is tried once more, and
    // said. Every other failure to start stands.
    if (started == 0 && startError == ERROR_INTERNAL_ERROR) {
        std::fprintf(stderr,
                     "RunProcessWindows: the system failed to start %s (error 1359, internal "
                     "error) before it ran: starting it once more\n",
                     argv[0].c_str());
        Sleep(200);
        started = start();
        startError = GetLastError();
    }
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (input != INVALID_HANDLE_VALUE) {
        CloseHandle(input);
    }
    ProcessResult result;
    const bool finished = started != 0 && drain(process.hProcess, outRead, errRead, result);
    CloseHandle(outRead);
    CloseHandle(errRead);
    if (started == 0) {
        SetLastError(startError);
        throw failure("cannot start " + argv[0]);
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    result.exitCode = static_cast<int>(code);
    if (!finished) {
        result.err += "\n[" + argv[0] + " was still running after " +
                      std::to_string(longestRunMs / 1000) + " s and was ended]\n";
    }
    return result;
}

} // namespace testsupport
