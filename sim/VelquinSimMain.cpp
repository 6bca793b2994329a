#include "sim/ControlTool.h"

#include <iostream>

#include <string>
#include <vector>

#ifdef _WIN32
#include "platform/WindowsText.h"

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#endif

namespace {

int runTool(const std::vector<std::string>& arguments) {
#ifdef _WIN32
    // The same bytes as elsewhere: no CR before each LF.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
#endif
    return sim::RunControlToolReporting(arguments, std::cout, std::cerr);
}

} // namespace

#ifdef _WIN32
// The command line in UTF-16, as ematcfg takes it.
int wmain(int argc, wchar_t** argv) {
    return runTool(platform::Utf8Arguments(argc, argv));
}
#else
int main(int argc, char** argv) {
    return runTool({argv + 1, argv + argc});
}
#endif
