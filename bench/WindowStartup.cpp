// The window as emat-manager starts it, ended once it has first been painted.
#include "app/Program.h"

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char** argv) {
    return RunEmatManager(argc, argv, [](QWidget&) {
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    });
}
