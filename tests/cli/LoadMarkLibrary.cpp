// A library that, merely by being loaded, leaves a mark in the file named by
// LOAD_MARK: as any library can run code the moment it is loaded.
#include <cstdio>
#include <cstdlib>

namespace {
__attribute__((constructor)) void markTheLoad() {
    if (const char* path = std::getenv("LOAD_MARK")) {
        if (FILE* file = std::fopen(path, "w")) {
            std::fclose(file);
        }
    }
}
} // namespace
