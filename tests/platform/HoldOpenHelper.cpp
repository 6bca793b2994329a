// Has a file open for a while, as another program reading it would:
//   hold-open-helper FILE all|no-delete MILLISECONDS EVENT
// Opens FILE for reading, letting others do everything (all) or everything
// but delete or replace it (no-delete), sets the named event EVENT, and
// closes the file after MILLISECONDS.
#include <cstdio>
#include <cwchar>
#include <string>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: hold-open-helper FILE all|no-delete MILLISECONDS EVENT\n");
        return 2;
    }
    const std::wstring sharing = argv[2];
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE |
                        (sharing == L"all" ? static_cast<DWORD>(FILE_SHARE_DELETE) : 0);
    HANDLE file = CreateFileW(argv[1], GENERIC_READ, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot open the file: error %lu\n", GetLastError());
        return 3;
    }
    HANDLE held = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[4]);
    if (held == nullptr || SetEvent(held) == 0) {
        std::fprintf(stderr, "cannot set the event: error %lu\n", GetLastError());
        return 4;
    }
    Sleep(static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)));
    CloseHandle(file);
    CloseHandle(held);
    return 0;
}
