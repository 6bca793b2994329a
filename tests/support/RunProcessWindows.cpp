// The Windows side of RunProcess.h: CreateProcessW with pipes for both
// outputs, each drained on its own thread so that neither can stall.
#include "tests/support/RunProcess.h"

#include "platform/WindowsText.h"

#include <algorithm>
#include <cwctype>
#include <stdexcept>
#include <thread>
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

void drain(HANDLE pipe, std::string& sink) {
    char chunk[4096];
    DWORD n = 0;
    while (ReadFile(pipe, chunk, sizeof chunk, &n, nullptr) != 0 && n > 0) {
        sink.append(chunk, n);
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
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW,
                                        environment.data(), nullptr, &startup, &process);
    const DWORD startError = GetLastError();
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (input != INVALID_HANDLE_VALUE) {
        CloseHandle(input);
    }
    ProcessResult result;
    if (started != 0) {
        std::thread errors([&] { drain(errRead, result.err); });
        drain(outRead, result.out);
        errors.join();
    }
    CloseHandle(outRead);
    CloseHandle(errRead);
    if (started == 0) {
        SetLastError(startError);
        throw failure("cannot start " + argv[0]);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    result.exitCode = static_cast<int>(code);
    return result;
}

} // namespace testsupport
