#include "app/DeviceChangeSources.h"

#include <QSocketNotifier>

#include <cstring>

#ifdef EMAT_HAVE_UDEV
#include <libudev.h>
#endif

TSimulatorDeviceChanges::TSimulatorDeviceChanges(QObject* parent, const std::string& folder)
    : TDeviceChangeSource(parent),
      listener_(std::make_unique<platform::DeviceChangeListener>(folder)) {
    if (!listener_->ok()) {
        return;
    }
    notifier_ = new QSocketNotifier(listener_->fd(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TSimulatorDeviceChanges::readPending);
}

TSimulatorDeviceChanges::~TSimulatorDeviceChanges() = default;

bool TSimulatorDeviceChanges::Listening() const {
    return listener_->ok();
}

void TSimulatorDeviceChanges::readPending() {
    for (const platform::DeviceChange event : listener_->ReadPending()) {
        emit changed(static_cast<std::uint16_t>(event));
    }
}

std::uint16_t TUdevDeviceChanges::EventCodeOfAction(const char* action) {
    if (action == nullptr) {
        return 0;
    }
    if (std::strcmp(action, "add") == 0) {
        return static_cast<std::uint16_t>(platform::DeviceChange::Arrival);
    }
    if (std::strcmp(action, "remove") == 0) {
        return static_cast<std::uint16_t>(platform::DeviceChange::RemoveComplete);
    }
    return 0;
}

#ifdef EMAT_HAVE_UDEV

TUdevDeviceChanges::TUdevDeviceChanges(QObject* parent) : TDeviceChangeSource(parent) {
    udev_ = udev_new();
    if (udev_ == nullptr) {
        return;
    }
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (monitor_ == nullptr ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, "usb", "usb_device") < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0) {
        if (monitor_ != nullptr) {
            udev_monitor_unref(monitor_);
            monitor_ = nullptr;
        }
        return;
    }
    notifier_ = new QSocketNotifier(udev_monitor_get_fd(monitor_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TUdevDeviceChanges::readPending);
}

TUdevDeviceChanges::~TUdevDeviceChanges() {
    if (monitor_ != nullptr) {
        udev_monitor_unref(monitor_);
    }
    if (udev_ != nullptr) {
        udev_unref(udev_);
    }
}

void TUdevDeviceChanges::readPending() {
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
        const std::uint16_t code = EventCodeOfAction(udev_device_get_action(device));
        udev_device_unref(device);
        if (code != 0) {
            emit changed(code);
        }
    }
}

#else

TUdevDeviceChanges::TUdevDeviceChanges(QObject* parent) : TDeviceChangeSource(parent) {}
TUdevDeviceChanges::~TUdevDeviceChanges() = default;
void TUdevDeviceChanges::readPending() {}

#endif
