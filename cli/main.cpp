#include "cli/Commands.h"
#include "platform/NumberFormat.h"
#include "platform/Terminal.h"
#include "platform/UserLanguage.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    platform::UseUtf8StandardStreams();
    TCommandContext context{std::cout, std::cerr, TLanguage::English, {}};
    context.format = platform::ReadUserFormatSettings();
    context.language = platform::ReadUserLanguage();
    context.terminal = platform::StandardErrorIsTerminal();
    // For the tool's own tests only: the gauge's pauses are reported, not waited.
    const char* fakeClock = std::getenv("EMATCFG_FAKE_CLOCK");
    context.fakeClock = fakeClock != nullptr && fakeClock[0] == '1';
    const int code = RunEmatcfg(std::vector<std::string>(argv + 1, argv + argc), context);
    std::cout.flush();
    if (!std::cout.good()) {
        std::cerr << "ematcfg: the standard output could not be written: " << std::strerror(errno)
                  << "\n";
        return 2;
    }
    return code;
}
