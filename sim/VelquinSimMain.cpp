#include "sim/ControlTool.h"

#include <exception>
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    // The same bytes as elsewhere: no CR before each LF.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
#endif
    try {
        return sim::RunControlTool({argv + 1, argv + argc}, std::cout, std::cerr);
    } catch (const std::exception& fault) {
        std::cerr << "velquin-sim: " << fault.what() << "\n";
        return 1;
    }
}
