/*
 * Moves whole tables of EMAT and material records between memory and the simulated gauge. The
 * outcome is checked from three sides: the records themselves, what the recording user interface
 * was asked, and the trace of library calls. The fixture opens the connection first and then
 * clears the trace, so the calls a test counts belong to its transfer. Faults are set up through
 * the control tool beforehand, or in the middle of a transfer from the events callback.
 */
#include "SimulatedGauge.h"

#include "model/ConfigTables.h"

#include <algorithm>

namespace {

class TransferTest : public SimulatedGauge {
protected:
    void SetUp() override {
        SimulatedGauge::SetUp();
        connection.OpenUSBDevice();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // closed connection.
        ASSERT_EQ(connection.USBDeviceState().Connected, 1) << connection.LinkLibraryError();
        // Drops the calls made by opening, which would otherwise be counted with the transfer's.
        clearTrace();
    }
    // Counts the trace lines that begin with `prefix`; rfind from position 0 can match at the
    // start alone. A blank at the end of the prefix closes its last number, so "23 0 3 " does not
    // match record 30.
    int count(const std::string& prefix) {
        const auto lines = trace();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const auto& line) {
            return line.rfind(prefix, 0) == 0;
        }));
    }

    // Built before SetUp runs, which works because `ui` belongs to the base class and
    // simulatorSearch() does not use `gauge`.
    TUsbConnection connection{ui, simulatorSearch()};
    TEMATConfigs emat;
    TMaterialConfigs materials;
};

// `to` is included, so steps(5, 100, 5) gives the twenty values 5, 10 ... 100. `by` must be
// positive or the loop does not end.
std::vector<int> steps(int from, int to, int by) {
    std::vector<int> values;
    for (int v = from; v <= to; v += by) {
        values.push_back(v);
    }
    return values;
}

TEST_F(TransferTest, ReceivingTheEMATTable) {
    // Probe 3: "ab", 0.5 us, 0.2 us, 36.5 dB.
    sim("poke emat 3 61622f0000000000f40105420e");
    // Marked beforehand so that the check further down shows the receive clearing the marks.
    for (auto& record : emat) {
        record.Changed = true;
    }
    ASSERT_TRUE(connection.ReceiveAllEMATConfigs(emat));
    EXPECT_EQ(ui.gauge, steps(5, 100, 5));
    EXPECT_EQ(ui.log.front(), "show Считывание ЭМАП...");
    EXPECT_EQ(ui.log.back(), "hide");
    EXPECT_EQ(std::count(ui.log.begin(), ui.log.end(), "events"), 20);
    EXPECT_FALSE(ui.shown);
    EXPECT_EQ(ui.cursorDepth, 0);
    EXPECT_TRUE(ui.waits.empty());
    // The gauge holds 61 62 2f: lower-case letters and a slash that ends the name. The record gets
    // them in upper case, padded with blanks to eight characters.
    EXPECT_EQ(emat[2].Name, "AB      ");
    // Numbers are stored low byte first: f4 01 is 500 thousandths, 05 is five steps of 0.04, and
    // 42 0e is 0x0e42 = 3650 hundredths.
    EXPECT_EQ(emat[2].Delay, 0.5);
    EXPECT_EQ(emat[2].LowLimit, 0.2);
    EXPECT_EQ(emat[2].StartGain, 36.5);
    for (const auto& record : emat) {
        EXPECT_FALSE(record.Changed);
        EXPECT_EQ(record.Name.size(), 8u);
        EXPECT_TRUE(TEMATConfig(record).CheckParameters());
    }
    // Reads never ask for the service reply.
    EXPECT_EQ(count("SendServiceBuffer 21 0 "), 20);
    EXPECT_EQ(count("CheckBulkBuffer 21 0 "), 20);
    EXPECT_EQ(count("CheckServiceBuffer"), 0);
    EXPECT_EQ(connection.USBDeviceState().Busy, 0);
}

TEST_F(TransferTest, ReceivingTheMaterialTable) {
    ASSERT_TRUE(connection.ReceiveAllMaterialConfigs(materials));
    ASSERT_EQ(ui.gauge.size(), 60u);
    // One record in sixty is 1.67 percent, so the rounded steps are uneven: 1.67 gives 2, 3.33
    // gives 3, 6.67 gives 7.
    EXPECT_EQ(std::vector<int>(ui.gauge.begin(), ui.gauge.begin() + 6),
              (std::vector<int>{2, 3, 5, 7, 8, 10}));
    EXPECT_EQ(ui.gauge.back(), 100);
    EXPECT_EQ(ui.log.front(), "show Считывание Материалов...");
    std::vector<std::string> names;
    for (const auto& record : materials) {
        EXPECT_EQ(record.Name.size(), 10u);
        EXPECT_TRUE(TMaterialConfig::VelocityInRange(record.Velocity));
        EXPECT_EQ(record.VelocityInch, VelocityInchFromVelocity(record.Velocity));
        names.push_back(record.Name);
    }
    // The factory table is a real one: sixty different materials.
    std::sort(names.begin(), names.end());
    // unique drops equal neighbours, hence the sort before it; it returns the old end when there
    // were none.
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

TEST_F(TransferTest, AReceivedRecordOutOfRangeArrivesAsTheDefaults) {
    // Probe 2 with a start gain of 45 dB (4500 = 0x1194).
    sim("poke emat 2 70726f62652f2020b801089411");
    emat[1].Changed = true;
    ASSERT_TRUE(connection.ReceiveAllEMATConfigs(emat));
    // One field out of range costs the whole record: the stored name "probe" is replaced too, not
    // just the gain.
    EXPECT_EQ(emat[1].Name, "DEF_EMAT");
    EXPECT_EQ(emat[1].Delay, 0.44);
    EXPECT_EQ(emat[1].LowLimit, 0.32);
    EXPECT_EQ(emat[1].StartGain, 40);
    EXPECT_FALSE(emat[1].Changed);
}

TEST_F(TransferTest, AFailureAtMaterialRecord7StopsTheReceive) {
    for (auto& record : materials) {
        record.Name = "OLD";
        record.Changed = true;
    }
    sim("fail CheckBulkBuffer material:7");
    EXPECT_FALSE(connection.ReceiveAllMaterialConfigs(materials));
    for (int n = 1; n <= 6; ++n) {
        EXPECT_NE(materials[n - 1].Name, "OLD") << n;
        EXPECT_FALSE(materials[n - 1].Changed) << n;
    }
    EXPECT_EQ(materials[6].Name, "OLD");
    // The failing record has lost its mark but kept its old contents, so the mark is cleared
    // before the read. Records 8 to 60 were not reached and keep both.
    EXPECT_FALSE(materials[6].Changed);
    for (int n = 8; n <= 60; ++n) {
        EXPECT_EQ(materials[n - 1].Name, "OLD") << n;
        EXPECT_TRUE(materials[n - 1].Changed) << n;
    }
    // Six entries for six finished records: the failed one does not move the gauge.
    EXPECT_EQ(ui.gauge, (std::vector<int>{2, 3, 5, 7, 8, 10}));
    EXPECT_FALSE(ui.shown);
    EXPECT_EQ(ui.cursorDepth, 0);
    EXPECT_EQ(connection.USBDeviceState().Connected, 0);
    EXPECT_EQ(connection.USBDeviceState().Busy, 0);
    // The failure ends the connection but leaves the device type as it was.
    EXPECT_EQ(connection.USBDeviceState().DeviceType, 5);
}

TEST_F(TransferTest, SendingEightMarkedRecords) {
    const std::vector<int> marked{1, 2, 5, 9, 13, 17, 19, 20};
    for (const int n : marked) {
        emat[n - 1].Changed = true;
    }
    emat[4].Name = "AB";
    emat[4].Delay = 0.5;
    emat[4].LowLimit = 0.2;
    emat[4].StartGain = 36.5;
    ASSERT_TRUE(connection.SendChangedEMATConfigs(emat));
    // Percentages are of the eight marked records, not of all twenty: 1 of 8 is 12.5, shown as 12,
    // and 3 of 8 is 37.5, shown as 38.
    EXPECT_EQ(ui.gauge, (std::vector<int>{12, 25, 38, 50, 62, 75, 88, 100}));
    // One wait of 1000 for each record sent.
    EXPECT_EQ(ui.waits, std::vector<int>(8, 1000));
    EXPECT_EQ(ui.log.front(), "show Загрузка ЭМАП...");
    EXPECT_EQ(ui.cursorDepth, 0);
    EXPECT_FALSE(ui.shown);
    for (const auto& record : emat) {
        EXPECT_FALSE(record.Changed);
    }
    // The name goes out in lower case, padded with blanks to seven bytes, with the slash 2f as the
    // eighth. The values follow low byte first: 500, 5 and 3650.
    EXPECT_EQ(stored("emat", 5), "61622020202020"
                                 "2f"
                                 "f401"
                                 "05"
                                 "420e");
    EXPECT_EQ(count("SendServiceBuffer 23 0 "), 8);
    EXPECT_EQ(count("SendBulkBuffer 23 0 "), 8);
    // Unmarked records are skipped entirely.
    EXPECT_EQ(count("SendServiceBuffer 23 0 3 "), 0);
}

TEST_F(TransferTest, SendingWithNothingMarkedCallsNothing) {
    // With no marked record the send succeeds at once, without showing the progress window or
    // calling the library.
    EXPECT_TRUE(connection.SendChangedEMATConfigs(emat));
    EXPECT_TRUE(connection.SendChangedMaterialConfigs(materials));
    EXPECT_TRUE(ui.log.empty());
    EXPECT_TRUE(trace().empty());
}

TEST_F(TransferTest, AWriteReplyOtherThan2SendsNoDataAndStillCounts) {
    const std::string before = stored("materials", 4);
    sim("set write-reply 5");
    // The whole trace is compared below, so it has to be empty when the send starts.
    clearTrace();
    materials[3].Changed = true;
    materials[3].Velocity = 5920;
    ASSERT_TRUE(connection.SendChangedMaterialConfigs(materials));
    EXPECT_FALSE(materials[3].Changed);
    // The record gets its wait, and loses its mark, even though its data was not sent.
    EXPECT_EQ(ui.waits, std::vector<int>{1000});
    EXPECT_EQ(trace(), (std::vector<std::string>{"SendServiceBuffer 24 0 4 1",
                                                 "CheckServiceBuffer 24 0 4 1"}));
    EXPECT_EQ(stored("materials", 4), before);
}

TEST_F(TransferTest, AMarkedRecordOutOfRangeIsSentAsTheDefaults) {
    emat[6].Name = "PROBE";
    emat[6].Delay = 0.3;
    emat[6].Changed = true;
    ASSERT_TRUE(connection.SendChangedEMATConfigs(emat));
    // The defaults also replace the caller's record, not just the bytes that go out.
    EXPECT_EQ(emat[6].Name, "DEF_EMAT");
    EXPECT_EQ(emat[6].Delay, 0.44);
    // The name has eight letters but the slash takes the last byte, so the gauge holds "def_ema/".
    // The rest is 0x01b8 = 440, 8 steps of 0.04 and 0x0fa0 = 4000.
    EXPECT_EQ(stored("emat", 7), "6465665f656d612f"
                                 "b801"
                                 "08"
                                 "a00f");
}

TEST_F(TransferTest, AMaterialRecordIsSentWithItsInchVelocityDerivedAgain) {
    materials[0].Name = "\xD1\xF2\xE0\xEB\xFC";
    materials[0].Velocity = 9999;
    materials[0].VelocityInch = 0.2; // as typed, before the send repairs it
    materials[0].Changed = true;
    ASSERT_TRUE(connection.SendChangedMaterialConfigs(materials));
    // The five Windows-1251 letters go out in lower case (d1 becomes f1), then four blanks and the
    // slash make ten bytes. 0x270f is 9999, and the three-byte 0x000f5f = 3935 comes from that
    // velocity, not from the 0.2 set above.
    EXPECT_EQ(stored("materials", 1), "f1f2e0ebfc202020202f"
                                      "0f27"
                                      "5f0f00");
    EXPECT_EQ(ui.log.front(), "show Загрузка Материалов...");
}

TEST_F(TransferTest, AFailedSendLeavesTheRestMarked) {
    for (const int n : {2, 4, 6}) {
        materials[n - 1].Changed = true;
    }
    sim("fail SendBulkBuffer material:4 3");
    EXPECT_FALSE(connection.SendChangedMaterialConfigs(materials));
    EXPECT_FALSE(materials[1].Changed);
    // Unlike a receive, a send clears the mark after the record has gone through, so the failed
    // record 4 can be sent again.
    EXPECT_TRUE(materials[3].Changed);
    EXPECT_TRUE(materials[5].Changed);
    EXPECT_EQ(ui.gauge, std::vector<int>{33});
    EXPECT_EQ(ui.cursorDepth, 0);
    EXPECT_FALSE(ui.shown);
    EXPECT_EQ(connection.USBDeviceState().Connected, 0);

    // The next send, after a reopen, sends what is still marked.
    sim("clear");
    connection.OpenUSBDevice();
    ui.gauge.clear();
    ASSERT_TRUE(connection.SendChangedMaterialConfigs(materials));
    // Records 4 and 6 are left, so each is now half of the work.
    EXPECT_EQ(ui.gauge, (std::vector<int>{50, 100}));
}

TEST_F(TransferTest, ARemovalBetweenTwoRecordsStopsTheTransfer) {
    int handled = 0;
    // Runs inside the transfer, so the connection is closed and opened again while
    // ReceiveAllEMATConfigs is still on the stack. The transfer must notice this and stop.
    ui.onEvents = [&] {
        if (++handled == 3) {
            // The window closes and reopens on the removal notification.
            sim("detach");
            connection.CloseUSBDevice();
            connection.OpenUSBDevice();
        }
    };
    EXPECT_FALSE(connection.ReceiveAllEMATConfigs(emat));
    EXPECT_EQ(ui.gauge, (std::vector<int>{5, 10, 15}));
    EXPECT_EQ(connection.USBDeviceState().Connected, 0);
    EXPECT_EQ(ui.cursorDepth, 0);
    EXPECT_FALSE(ui.shown);
}

TEST(ProgressPercentTest, RoundsHalvesToEven) {
    struct Case {
        std::size_t done, count;
        int percent;
    };
    // Exact halves go to the even neighbour: 1 of 40 is 2.5 and gives 2, while 3 of 40 is 7.5 and
    // gives 8. Other fractions round to the nearest, as 4 of 60, 6.67, gives 7.
    for (const Case c : {Case{1, 8, 12}, Case{3, 8, 38}, Case{5, 8, 62}, Case{7, 8, 88},
                         Case{1, 60, 2}, Case{4, 60, 7}, Case{5, 60, 8}, Case{1, 3, 33},
                         Case{2, 3, 67}, Case{1, 40, 2}, Case{3, 40, 8}, Case{20, 20, 100}}) {
        EXPECT_EQ(ProgressPercent(c.done, c.count), c.percent) << c.done << "/" << c.count;
    }
}

} // namespace
