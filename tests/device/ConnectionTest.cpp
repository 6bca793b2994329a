/*
 * Drives TUsbConnection against the simulated gauge and checks both the device state it reports
 * and the exact library calls it makes. Commands passed to sim() prepare the gauge or make a
 * chosen call fail, and trace() returns the calls as lines holding the function, three request
 * bytes and the result code. Two tests write Connected or Busy directly through
 * TUsbConnectionTestDoor to start from a chosen state. The last two tests check the device names
 * and the state text without a gauge.
 */
#include "SimulatedGauge.h"
#include "TestDoor.h"

#include <algorithm>

namespace {

using ConnectionTest = SimulatedGauge;

// True when some line begins with the prefix: rfind with start position 0 can match only at
// position 0, so a match further along a line does not count.
bool contains(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

TEST_F(ConnectionTest, AGaugeOpensIdentifiedAndNamed) {
    sim("set versions 3 7 9");
    TUsbConnection connection(ui, simulatorSearch());
    connection.OpenUSBDevice();
    const TUSBDeviceState& state = connection.USBDeviceState();
    EXPECT_EQ(state.Connected, 1);
    EXPECT_EQ(state.Busy, 0);
    EXPECT_EQ(state.DeviceType, 5);
    EXPECT_EQ(state.DeviceName, "EMAT Thickness Gauge");
    EXPECT_EQ(state.ConfigsMajorVersion, 3);
    EXPECT_EQ(state.ConfigsMinorVersion, 7);
    EXPECT_EQ(state.ConfigsLocalVersion, 9);
    // The text carries major and minor only; the local version 9 is kept in the state but not
    // shown.
    EXPECT_EQ(DeviceStateText(state), "USB:EMAT Thickness Gauge 3.7");
    // Identify sets byte 0 only: at the first open bytes 1 and 2 still hold zeros.
    EXPECT_EQ(trace(), (std::vector<std::string>{"InitUSB 0 0 0 5", "SendServiceBuffer 18 0 0 1",
                                                 "CheckServiceBuffer 18 0 0 1"}));
}

TEST_F(ConnectionTest, IdentifySendsWhatTheLastExchangeLeftInBytesOneAndTwo) {
    sim("set versions 3 7 9");
    TUsbConnection connection(ui, simulatorSearch());
    connection.OpenUSBDevice();
    // The identify reply left the versions in bytes 1 to 3.
    clearTrace();
    connection.CloseUSBDevice();
    connection.OpenUSBDevice();
    // CloseUSB and InitUSB take no buffer, so their lines repeat the bytes of the last service
    // call, still 18 0 0. The connection's own buffer already holds 3 and 7, which show up once
    // identify sends it.
    EXPECT_EQ(trace(), (std::vector<std::string>{"CloseUSB 18 0 0 1", "InitUSB 18 0 0 5",
                                                 "SendServiceBuffer 18 3 7 1",
                                                 "CheckServiceBuffer 18 3 7 1"}));
    // A read leaves its record number there.
    TEMATConfig record;
    // Record 17 shows as 0 17 in bytes 1 and 2. The next identify puts 18 back in byte 0 and sends
    // the other two as they stand.
    ASSERT_TRUE(connection.ReadEMATConfig(record, 17));
    clearTrace();
    connection.CloseUSBDevice();
    connection.OpenUSBDevice();
    EXPECT_EQ(trace(), (std::vector<std::string>{"CloseUSB 21 0 17 1", "InitUSB 21 0 17 5",
                                                 "SendServiceBuffer 18 0 17 1",
                                                 "CheckServiceBuffer 18 0 17 1"}));
    EXPECT_EQ(connection.USBDeviceState().Connected, 1);
    // Byte 3 holds the local version, the third number given to "set versions".
    EXPECT_EQ(connection.ServiceBuffer()[3], 9);
}

TEST_F(ConnectionTest, OtherDeviceTypesEndClosedWithoutIdentifyOrClose) {
    // Only type 5 is taken as the gauge. Types 1 and 2 have names of their own in
    // DeviceNameOfType, yet the state still ends at type 0 and "no device", with InitUSB the only
    // call made.
    for (const int type : {0, 1, 2, 9}) {
        sim("set type " + std::to_string(type));
        clearTrace();
        TUsbConnection connection(ui, simulatorSearch());
        connection.OpenUSBDevice();
        const TUSBDeviceState& state = connection.USBDeviceState();
        EXPECT_EQ(state.Connected, 0) << type;
        EXPECT_EQ(state.DeviceType, 0) << type;
        EXPECT_EQ(state.DeviceName, "no device") << type;
        EXPECT_EQ(trace(), std::vector<std::string>{"InitUSB 0 0 0 " + std::to_string(type)});
        EXPECT_EQ(DeviceStateText(state), "USB:прибор не подключен");
        EXPECT_EQ(DeviceStateText(state, TLanguage::English), "USB:no USB device");
    }
}

TEST_F(ConnectionTest, ADetachedGaugeIsNoDevice) {
    sim("detach");
    TUsbConnection connection(ui, simulatorSearch());
    connection.OpenUSBDevice();
    EXPECT_EQ(connection.USBDeviceState().Connected, 0);
    EXPECT_EQ(connection.USBDeviceState().DeviceName, "no device");
    sim("attach");
    // The same connection object is opened again, so a failed open must leave nothing behind that
    // blocks a later one.
    connection.OpenUSBDevice();
    EXPECT_EQ(connection.USBDeviceState().Connected, 1);
}

TEST_F(ConnectionTest, IdentifyTakesTheReplyEvenWhenTheLibraryReportsAFailure) {
    sim("set versions 2 4 6");
    sim("fail SendServiceBuffer identify");
    TUsbConnection connection(ui, simulatorSearch());
    connection.OpenUSBDevice();
    EXPECT_EQ(connection.USBDeviceState().Connected, 1);
    // The line ends in 2, which CheckUSBResult counts as a failure, yet the connection above is
    // open: identify does not go by the result of this call.
    EXPECT_TRUE(contains(trace(), "SendServiceBuffer 18 0 0 2"));
}

TEST_F(ConnectionTest, AFailedExchangeLosesTheConnectionAndCloseThenCallsNothing) {
    TUsbConnection connection(ui, simulatorSearch());
    connection.OpenUSBDevice();
    sim("fail CheckBulkBuffer emat:4");
    TEMATConfig record;
    // A marker value: a failed read must leave the caller's record as it was, not half filled.
    record.Name = "UNTOUCHED";
    EXPECT_FALSE(connection.ReadEMATConfig(record, 4));
    EXPECT_EQ(record.Name, "UNTOUCHED");
    // A reference, so the checks further down see the state as it changes. After the failure the
    // type and name stay, and only Connected and Busy drop to 0.
    const TUSBDeviceState& state = connection.USBDeviceState();
    EXPECT_EQ(state.Connected, 0);
    EXPECT_EQ(state.Busy, 0);
    EXPECT_EQ(state.DeviceType, 5);
    EXPECT_EQ(state.DeviceName, "EMAT Thickness Gauge");
    EXPECT_FALSE(connection.ReadyForTransfer());

    // From Lost every exchange is refused before any library call.
    clearTrace();
    EXPECT_FALSE(connection.ReadEMATConfig(record, 1));
    EXPECT_FALSE(connection.WriteEMATConfig(record, 1));
    connection.CloseUSBDevice();
    EXPECT_TRUE(trace().empty());
    // Closing a lost connection still resets the type from 5 to 0, although the trace stayed
    // empty.
    EXPECT_EQ(state.DeviceType, 0);

    sim("clear");
    connection.OpenUSBDevice();
    EXPECT_EQ(state.Connected, 1);
    // Record 4 is the one that failed before; it reads normally once the simulated failure is
    // cleared and the device reopened.
    EXPECT_TRUE(connection.ReadEMATConfig(record, 4));
}

TEST_F(ConnectionTest, EveryResultCodeIsJudged) {
    TUsbConnection connection(ui, simulatorSearch());
    for (int code = 0; code < 256; ++code) {
        // Both flags are set anew for each code, because a failing code clears them and would hide
        // what the next one does. Code 5 leaves both at 1, code 2 brings both to 0.
        TUsbConnectionTestDoor::State(connection).Connected = 1;
        TUsbConnectionTestDoor::State(connection).Busy = 1;
        const bool success = code == 1 || code == 5 || code == 7 || code == 8;
        EXPECT_EQ(connection.CheckUSBResult(static_cast<std::uint8_t>(code)), success) << code;
        EXPECT_EQ(connection.USBDeviceState().Connected, success ? 1 : 0) << code;
        EXPECT_EQ(connection.USBDeviceState().Busy, success ? 1 : 0) << code;
    }
}

TEST_F(ConnectionTest, AnExchangeIsRefusedWhileAnotherIsUnderWay) {
    TUsbConnection connection(ui, simulatorSearch());
    connection.OpenUSBDevice();
    clearTrace();
    // Stands in for an exchange in progress, as it would be if an event handler started a second
    // one during the first.
    TUsbConnectionTestDoor::State(connection).Busy = 1;
    TEMATConfig emat;
    TMaterialConfig material;
    EXPECT_FALSE(connection.ReadEMATConfig(emat, 1));
    EXPECT_FALSE(connection.WriteMaterialConfig(material, 1));
    EXPECT_FALSE(connection.IdentifyUSBDevice());
    EXPECT_TRUE(trace().empty());
    // A refused call must not clear Busy, which belongs to the exchange under way, and must leave
    // the busy cursor balanced at depth 0.
    EXPECT_EQ(connection.USBDeviceState().Busy, 1);
    EXPECT_EQ(ui.cursorDepth, 0);
}

TEST(DeviceNameTest, EachTypeHasItsName) {
    EXPECT_EQ(DeviceNameOfType(0), "no device");
    EXPECT_EQ(DeviceNameOfType(1), "Kavrel device 1");
    EXPECT_EQ(DeviceNameOfType(2), "Kavrel device 2");
    EXPECT_EQ(DeviceNameOfType(5), "EMAT Thickness Gauge");
    // Numbers between the known types and the highest byte value both fall to the same "unknown"
    // name.
    EXPECT_EQ(DeviceNameOfType(3), "Kavrel device unknown");
    EXPECT_EQ(DeviceNameOfType(255), "Kavrel device unknown");
}

TEST(DeviceStateTextTest, ShowsMajorAndMinorVersion) {
    TUSBDeviceState state;
    state.Connected = 1;
    state.DeviceName = "EMAT Thickness Gauge";
    state.ConfigsMajorVersion = 1;
    state.ConfigsMinorVersion = 0;
    state.ConfigsLocalVersion = 7;
    // A minor version of 0 is still printed, and the local version 7 does not appear.
    EXPECT_EQ(DeviceStateText(state), "USB:EMAT Thickness Gauge 1.0");
    state.ConfigsMajorVersion = 255;
    state.ConfigsMinorVersion = 12;
    EXPECT_EQ(DeviceStateText(state), "USB:EMAT Thickness Gauge 255.12");
}

} // namespace
