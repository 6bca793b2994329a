#include "device/SimulatedGauge.h"
#include "files/RecordFields.h"
#include "session/Session.h"
#include "session/TableOps.h"
#include "tests/support/HexText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

// Every library call a transfer makes, failing in turn at a spread of records
// through the simulated gauge's fail rules: the transfer stops at once, the
// connection is closed, the progress window and the busy cursor are gone, and
// each record holds what the rules for that transfer promise.
namespace {

enum class Transfer { Receive, Send, Compare };

struct FaultCase {
    Transfer transfer;
    TableKind kind;
    std::string function;
    int record;
    int code;
    std::vector<int> marked; // Send: the records marked for sending

    friend void PrintTo(const FaultCase& c, std::ostream* out) { *out << name(c); }
    static std::string name(const FaultCase& c) {
        const char* transfer = c.transfer == Transfer::Receive ? "Receive"
                               : c.transfer == Transfer::Send  ? "Send"
                                                               : "Compare";
        return std::string(transfer) + (c.kind == TableKind::EMAT ? "EMAT" : "Materials") + "_" +
               c.function + "_AtRecord" + std::to_string(c.record) + "_Code" +
               std::to_string(c.code);
    }
};

const std::vector<int> markedEMAT{1, 6, 13, 20};
const std::vector<int> markedMaterials{1, 2, 29, 45, 60};

std::vector<FaultCase> sweep() {
    std::vector<FaultCase> cases;
    for (const TableKind kind : {TableKind::EMAT, TableKind::Materials}) {
        const int last = kind == TableKind::EMAT ? 20 : 60;
        const std::vector<int>& marked = kind == TableKind::EMAT ? markedEMAT : markedMaterials;
        for (const Transfer transfer : {Transfer::Receive, Transfer::Compare}) {
            for (const char* function : {"SendServiceBuffer", "CheckBulkBuffer"}) {
                for (const int record : {1, last / 2, last}) {
                    cases.push_back({transfer, kind, function, record, 2, {}});
                }
            }
        }
        // CheckBulkBuffer: the read of a written record back.
        for (const char* function :
             {"SendServiceBuffer", "CheckServiceBuffer", "SendBulkBuffer", "CheckBulkBuffer"}) {
            for (const int record : marked) {
                cases.push_back({Transfer::Send, kind, function, record, 2, marked});
            }
        }
        // Other failing codes take the same way out.
        cases.push_back({Transfer::Receive, kind, "CheckBulkBuffer", 2, 0, {}});
        cases.push_back({Transfer::Send, kind, "SendBulkBuffer", marked[1], 255, marked});
    }
    return cases;
}

using testsupport::HexText;

// A record's bytes as a send lays them out, in `dump`'s hex.
template <typename Table> std::string encodedHex(typename TTableOps<Table>::Record record) {
    using Ops = TTableOps<Table>;
    std::array<std::uint8_t, BulkBufferSize> bytes{};
    Ops::Encode(record, bytes);
    return HexText(std::span(bytes).first(Ops::Record::DeviceRecordSize));
}

class FaultSweepTest : public SimulatedGauge, public testing::WithParamInterface<FaultCase> {
protected:
    void SetUp() override {
        SimulatedGauge::SetUp();
        session.emplace(ui, simulatorSearch(), TLanguage::English, TFormatSettings{'.'});
        // The sweep counts the calls of the transfers themselves; the read of
        // a send's backup has its own tests.
        session->Backups().enabled = false;
        session->OpenDevice();
        ASSERT_EQ(session->DeviceState().Connected, 1);
    }

    // Makes every record differ from the gauge's, marked or not as `marked` says.
    template <typename Table> void fillOld(const std::vector<int>& marked, bool markAll) {
        const auto count = static_cast<std::uint16_t>(session->Records<Table>().size());
        for (std::uint16_t n = 1; n <= count; ++n) {
            session->Rename<Table>(n, "OLD" + std::to_string(n));
            if constexpr (std::is_same_v<Table, TEMATConfigs>) {
                ASSERT_TRUE(session->SetValue<Table>(n, DelayField, "0.7"));
                ASSERT_TRUE(session->SetValue<Table>(n, LowLimitField, "0.4"));
                ASSERT_TRUE(session->SetValue<Table>(n, StartGainField, "33"));
            } else {
                ASSERT_TRUE(session->SetValue<Table>(n, VelocityField, std::to_string(1100 + n)));
            }
            session->SetMark<Table>(n, markAll || std::count(marked.begin(), marked.end(), n) != 0);
        }
    }

    template <typename Table> void run(const FaultCase& c);

    std::optional<TSession> session;
};

template <typename Table> void FaultSweepTest::run(const FaultCase& c) {
    const Table& table = session->Records<Table>();
    const bool emat = c.kind == TableKind::EMAT;
    const std::string dumpName = emat ? "emat" : "materials";
    const std::string target = (emat ? "emat:" : "material:") + std::to_string(c.record);
    const int count = static_cast<int>(table.size());

    if (c.transfer == Transfer::Compare) {
        // Every record as the gauge holds it, yet marked.
        ASSERT_TRUE(session->Receive<Table>());
        session->SetAllMarks<Table>(true);
    } else {
        fillOld<Table>(c.marked, c.transfer == Transfer::Receive);
    }
    const Table before = table;
    const std::vector<std::string> factory = gauge->Dump(dumpName);
    ui.log.clear();
    ui.gauge.clear();
    ui.waits.clear();
    sim("fail " + c.function + " " + target + " " + std::to_string(c.code));
    clearTrace();

    TOutcome outcome;
    switch (c.transfer) {
    case Transfer::Receive:
        outcome = session->Receive<Table>();
        break;
    case Transfer::Send:
        outcome = session->Send<Table>();
        break;
    case Transfer::Compare:
        outcome = session->UnmarkWhatTheGaugeHolds<Table>();
        break;
    }

    // The transfer failed, said so, and left nothing running.
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.caption,
              c.transfer == Transfer::Send ? SendErrorCaption : ReceiveErrorCaption);
    EXPECT_EQ(session->DeviceState().Connected, 0);
    EXPECT_EQ(session->DeviceState().Busy, 0);
    EXPECT_FALSE(ui.shown);
    EXPECT_EQ(ui.log.back(), "hide");
    EXPECT_EQ(ui.cursorDepth, 0);

    // The failing call was the last one, and every call before it was needed:
    // a send writes each record and reads it back.
    struct Call {
        std::string function;
        int command;
    };
    const int read = emat ? 21 : 22, write = read + 2;
    const std::vector<Call> exchange =
        c.transfer == Transfer::Send
            ? std::vector<Call>{{"SendServiceBuffer", write},
                                {"CheckServiceBuffer", write},
                                {"SendBulkBuffer", write},
                                {"SendServiceBuffer", read},
                                {"CheckBulkBuffer", read}}
            : std::vector<Call>{{"SendServiceBuffer", read}, {"CheckBulkBuffer", read}};
    const auto step = static_cast<std::size_t>(
        std::find_if(exchange.begin(), exchange.end(),
                     [&](const Call& call) { return call.function == c.function; }) -
        exchange.begin());
    ASSERT_LT(step, exchange.size());
    const std::vector<std::string> calls = trace();
    ASSERT_FALSE(calls.empty());
    EXPECT_TRUE(calls.back().starts_with(c.function + " " + std::to_string(exchange[step].command) +
                                         " " + std::to_string(c.record / 256) + " " +
                                         std::to_string(c.record % 256) + " " +
                                         std::to_string(c.code)))
        << calls.back();
    for (const std::string& call : calls) {
        if (call.starts_with("CheckBulkBuffer") || call.starts_with("SendBulkBuffer")) {
            EXPECT_TRUE(call.ends_with(" 256 256 0")) << call;
        }
    }
    std::size_t completed = static_cast<std::size_t>(c.record - 1); // records fully exchanged
    if (c.transfer == Transfer::Send) {
        completed = static_cast<std::size_t>(std::find(c.marked.begin(), c.marked.end(), c.record) -
                                             c.marked.begin());
    }
    EXPECT_EQ(calls.size(), completed * exchange.size() + step + 1);
    EXPECT_EQ(ui.gauge.size(), completed);

    const std::vector<std::string> held = gauge->Dump(dumpName);
    ASSERT_EQ(held.size(), table.size());
    for (int n = 1; n <= count; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        const auto& record = table[i];
        const auto& old = before[i];
        const std::string at = "record " + std::to_string(n);
        switch (c.transfer) {
        case Transfer::Receive:
            // All or nothing: the records read before the failure are not
            // put in place either, and every mark stays.
            EXPECT_EQ(record.Name, old.Name) << at;
            EXPECT_EQ(encodedHex<Table>(record), encodedHex<Table>(old)) << at;
            EXPECT_EQ(record.Changed, old.Changed) << at;
            EXPECT_EQ(held[i], factory[i]) << at << " was changed on the gauge";
            break;
        case Transfer::Compare:
            EXPECT_EQ(encodedHex<Table>(record), held[i]) << at;
            EXPECT_EQ(record.Changed, n >= c.record) << at;
            break;
        case Transfer::Send: {
            const bool wasMarked = old.Changed;
            const bool sent = wasMarked && n < c.record;
            // A record whose read back failed was written, yet is not sent.
            const bool written = sent || (wasMarked && n == c.record && step >= 3);
            EXPECT_EQ(record.Changed, wasMarked && !sent) << at << ": a mark was lost or made";
            EXPECT_EQ(encodedHex<Table>(record), encodedHex<Table>(old)) << at << " changed";
            EXPECT_EQ(held[i], written ? encodedHex<Table>(record) : factory[i]) << at;
            break;
        }
        }
    }
}

TEST_P(FaultSweepTest, AFailingCallStopsTheTransferAndLeavesEachRecordAsTheRulesSay) {
    const FaultCase& c = GetParam();
    if (c.kind == TableKind::EMAT) {
        run<TEMATConfigs>(c);
    } else {
        run<TMaterialConfigs>(c);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCallAtASpreadOfRecords, FaultSweepTest, testing::ValuesIn(sweep()),
                         [](const testing::TestParamInfo<FaultCase>& row) {
                             return FaultCase::name(row.param);
                         });

} // namespace
