// Saves through WriteFileSafely as a program would, so that a test can end
// it with a signal half way, or hold it to a file-size limit:
//   safe-write-helper TARGET SIGNAL   raises SIGNAL (a number) once 1000 bytes
//                                     of the 5000 are written
//   safe-write-helper TARGET xfsz     with a file-size limit of 3000 bytes
//   safe-write-helper FOLDER SIGNAL new   writes a new file through
//                                     WriteNewFileSafely instead, named
//                                     "new.ecf" or the next free "new-N.ecf";
//                                     SIGNAL 0 raises none
// Prints the error and exits 1 when the save fails, exits 0 when it succeeds.
#include "platform/SafeFile.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

int main(int argc, char** argv) {
    const bool newFile = argc == 4 && std::string(argv[3]) == "new";
    if (argc != 3 && !newFile) {
        std::fprintf(stderr, "usage: safe-write-helper TARGET SIGNAL|xfsz [new]\n");
        return 2;
    }
    const std::string how = argv[2];
    platform::WriteFunction write;
    if (how == "xfsz") {
        const rlimit limit{3000, 3000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    } else {
        const int signal = std::atoi(argv[2]);
        write = [signal, written = std::size_t{0}](int fd, const void* data,
                                                   std::size_t size) mutable -> ssize_t {
            if (written >= 1000 && signal != 0) {
                ::raise(signal);
            }
            const ssize_t n = ::write(fd, data, size < 1000 ? size : 1000);
            written += n > 0 ? static_cast<std::size_t>(n) : 0;
            return n;
        };
    }
    if (newFile) {
        const platform::NewFileWrite result = platform::WriteNewFileSafely(
            argv[1], std::string(5000, 'n'),
            [](unsigned n) {
                return n == 1 ? std::string("new.ecf") : "new-" + std::to_string(n) + ".ecf";
            },
            {write});
        if (!result.ok) {
            std::fprintf(stderr, "%s\n", result.problem.Text(TLanguage::English).c_str());
            return 1;
        }
        return 0;
    }
    const platform::SafeWriteResult result =
        platform::WriteFileSafely(argv[1], std::string(5000, 'n'), write);
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", result.problem.Text(TLanguage::English).c_str());
        return 1;
    }
    return 0;
}
