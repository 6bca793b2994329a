// Prints ematcfg's bash completion, made from its command table:
// build/bin/ematcfg-completion > packaging/ematcfg.bash-completion
#include "cli/BashCompletion.h"

#include <iostream>

int main() {
    std::cout << BashCompletion();
    return std::cout.good() ? 0 : 1;
}
