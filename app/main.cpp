// emat-manager: the EMAT and materials configuration manager's window.
#include "app/Program.h"

int main(int argc, char** argv) {
    return RunEmatManager(argc, argv);
}
