#include "sim/ControlTool.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    try {
        return sim::RunControlTool({argv + 1, argv + argc}, std::cout, std::cerr);
    } catch (const std::exception& fault) {
        std::cerr << "velquin-sim: " << fault.what() << "\n";
        return 1;
    }
}
