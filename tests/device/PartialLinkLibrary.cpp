// A link library that lacks SendBulkBuffer. Any call into it leaves a mark
// in the file named by PARTIAL_LINK_LIBRARY_MARK, so a test can tell that
// nothing was called. On Windows it is declared as the real one is, and
// PartialLinkLibrary.def exports the five by their plain names.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
void mark(const char* function) {
    if (const char* path = std::getenv("PARTIAL_LINK_LIBRARY_MARK")) {
        if (FILE* file = std::fopen(path, "a")) {
            std::fprintf(file, "%s\n", function);
            std::fclose(file);
        }
    }
}
} // namespace

#ifdef _WIN32
#define PARTIAL_EXPORT
#define PARTIAL_CALL __stdcall
#else
#define PARTIAL_EXPORT __attribute__((visibility("default")))
#define PARTIAL_CALL
#endif

extern "C" {
PARTIAL_EXPORT std::uint8_t PARTIAL_CALL InitUSB() {
    mark("InitUSB");
    return 5;
}
PARTIAL_EXPORT std::uint8_t PARTIAL_CALL CloseUSB() {
    mark("CloseUSB");
    return 1;
}
PARTIAL_EXPORT std::uint8_t PARTIAL_CALL SendServiceBuffer(std::uint8_t*) {
    mark("SendServiceBuffer");
    return 1;
}
PARTIAL_EXPORT std::uint8_t PARTIAL_CALL CheckServiceBuffer(std::uint8_t*) {
    mark("CheckServiceBuffer");
    return 1;
}
PARTIAL_EXPORT std::uint8_t PARTIAL_CALL CheckBulkBuffer(std::uint8_t*, std::int32_t, std::int32_t,
                                                         std::int32_t) {
    mark("CheckBulkBuffer");
    return 1;
}
}
