// A link library that lacks SendBulkBuffer. Any call into it leaves a mark
// in the file named by PARTIAL_LINK_LIBRARY_MARK, so a test can tell that
// nothing was called.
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

extern "C" {
__attribute__((visibility("default"))) std::uint8_t InitUSB() {
    mark("InitUSB");
    return 5;
}
__attribute__((visibility("default"))) std::uint8_t CloseUSB() {
    mark("CloseUSB");
    return 1;
}
__attribute__((visibility("default"))) std::uint8_t SendServiceBuffer(std::uint8_t*) {
    mark("SendServiceBuffer");
    return 1;
}
__attribute__((visibility("default"))) std::uint8_t CheckServiceBuffer(std::uint8_t*) {
    mark("CheckServiceBuffer");
    return 1;
}
__attribute__((visibility("default"))) std::uint8_t CheckBulkBuffer(std::uint8_t*, std::int32_t,
                                                                    std::int32_t, std::int32_t) {
    mark("CheckBulkBuffer");
    return 1;
}
}
