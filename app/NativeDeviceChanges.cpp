#include "app/NativeDeviceChanges.h"

#include <QCoreApplication>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

TNativeDeviceChanges::TNativeDeviceChanges(QWidget* window, QObject* parent)
    : TDeviceChangeSource(parent), window_(window) {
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
        if (msg->message == WM_DEVICECHANGE && window_ != nullptr &&
            msg->hwnd == reinterpret_cast<HWND>(window_->internalWinId())) {
            emit changed(static_cast<std::uint16_t>(LOWORD(msg->wParam)));
        }
    }
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false; // the standard handling goes on for every message
}
