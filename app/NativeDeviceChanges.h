#pragma once

#include "app/DeviceChangeSources.h"

#include <QAbstractNativeEventFilter>

#include <QPointer>

class QWidget;

// On Windows, the window system's own device-change message (WM_DEVICECHANGE)
// as it reaches `window`, its event code the low 16 bits of WParam. The system
// sends it to every top-level window, and a Qt program has several (pop-ups,
// tooltips): only the main window's copy counts, as in a WndProc of its own.
// Elsewhere it reports nothing.
class TNativeDeviceChanges : public TDeviceChangeSource, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit TNativeDeviceChanges(QWidget* window, QObject* parent = nullptr);
    ~TNativeDeviceChanges() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QPointer<QWidget> window_;
};
