#pragma once

#include "platform/DeviceChange.h"

#include <QObject>

#include <cstdint>
#include <memory>

class QSocketNotifier;

// The sources of device-change events. Each adapter turns its own source
// into the window system's event codes and reports them through `changed`;
// the main window takes them all in its WndProc.
class TDeviceChangeSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void changed(std::uint16_t eventCode);
};

// The simulated gauge's attach and detach, as velquin-sim sends them.
class TSimulatorDeviceChanges : public TDeviceChangeSource {
    Q_OBJECT
public:
    explicit TSimulatorDeviceChanges(QObject* parent = nullptr,
                                     const std::string& folder = platform::DeviceChangeFolder());
    ~TSimulatorDeviceChanges() override;
    bool Listening() const;

private:
    void readPending();

    std::unique_ptr<platform::DeviceChangeListener> listener_;
    QSocketNotifier* notifier_ = nullptr;
};

// USB devices plugged in and out, from udev: an added USB device is an
// arrival, a removed one a completed removal. In a container udev may
// deliver nothing; the window then hears only the simulator.
class TUdevDeviceChanges : public TDeviceChangeSource {
    Q_OBJECT
public:
    explicit TUdevDeviceChanges(QObject* parent = nullptr);
    ~TUdevDeviceChanges() override;
    bool Listening() const { return monitor_ != nullptr; }

    // The event code of a udev action on a USB device; 0 for the others.
    static std::uint16_t EventCodeOfAction(const char* action);

private:
    void readPending();

    struct udev* udev_ = nullptr;
    struct udev_monitor* monitor_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
};
