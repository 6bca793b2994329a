#include "app/NativeDeviceChanges.h"

#include <QCoreApplication>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

TNativeDeviceChanges::TNativeDeviceChanges(QObject* parent) : TDeviceChangeSource(parent) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

TNativeDeviceChanges::~TNativeDeviceChanges() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool TNativeDeviceChanges::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
#ifdef Q_OS_WIN
    if (eventType == "windows_generic_MSG") {
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_DEVICECHANGE) {
            emit changed(static_cast<std::uint16_t>(LOWORD(msg->wParam)));
        }
    }
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false; // the standard handling goes on for every message
}
