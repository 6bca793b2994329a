#pragma once

#include "device/UsbConnectionsUnit.h"

// The one way tests reach into a connection, to set up states no gauge gives.
class TUsbConnectionTestDoor {
public:
    static TUSBDeviceState& State(TUsbConnection& connection) { return connection.state_; }
};
