#pragma once

#include "app/DeviceChangeSources.h"

#include <QAbstractNativeEventFilter>

// On Windows, the window system's own device-change message (WM_DEVICECHANGE)
// as it reaches the program's windows, its event code the low 16 bits of
// WParam. Elsewhere it reports nothing.
class TNativeDeviceChanges : public TDeviceChangeSource, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit TNativeDeviceChanges(QObject* parent = nullptr);
    ~TNativeDeviceChanges() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
};
