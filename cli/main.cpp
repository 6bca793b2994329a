#include "cli/Commands.h"
#include "platform/NumberFormat.h"
#include "platform/UserLanguage.h"

#include <cstdlib>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    TCommandContext context{std::cout, std::cerr, TLanguage::English, {}};
    context.format = platform::ReadUserFormatSettings();
    context.language = platform::ReadUserLanguage();
    context.terminal = ::isatty(STDERR_FILENO) == 1;
    // For the tool's own tests only: the gauge's pauses are reported, not waited.
    const char* fakeClock = std::getenv("EMATCFG_FAKE_CLOCK");
    context.fakeClock = fakeClock != nullptr && fakeClock[0] == '1';
    const int code = RunEmatcfg(std::vector<std::string>(argv + 1, argv + argc), context);
    std::cout.flush();
    return std::cout.good() ? code : 2;
}
