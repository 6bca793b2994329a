#include "app/Clock.h"

#include <QThread>

void TRealClock::Wait(int milliseconds) {
    if (milliseconds > 0) {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
    }
}
