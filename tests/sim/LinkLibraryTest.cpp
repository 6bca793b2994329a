/*
 * Checks the link library call by call against a simulated gauge: the names it exports, the result
 * codes and bytes it gives, and the order of calls it accepts. The tool changes the gauge's
 * settings from a separate process, the test calls the library in its own process, and a dump or
 * the trace shows what arrived. The tests expect 1 for a call that succeeded, 3 where there is no
 * usable session and 4 for a command, argument or order that is refused. InitUSB has to open a
 * session before the buffer calls, and again after a detach and attach.
 */
#include "tests/sim/SimFixture.h"

#include <chrono>
#include <set>
#include <sstream>

namespace simtest {
namespace {

using LinkLibraryTest = SimFixture;

constexpr std::uint8_t identify = 18;

TEST_F(LinkLibraryTest, ExportsExactlyTheSixFunctions) {
#ifdef _WIN32
    // Undecorated, also on 32-bit Windows where the symbols are InitUSB@0 etc.
    const std::set<std::string> exported = Library().ExportedNames();
#else
    // The dynamic symbol table is what a lookup by name searches, and --defined-only leaves out
    // the symbols the library itself imports.
    const auto nm = testsupport::run({EMAT_NM, "-D", "--defined-only", VELQUIN_LIBRARY});
    ASSERT_EQ(nm.exitCode, 0) << nm.err;
    std::set<std::string> exported;
    std::istringstream lines(nm.out);
    // Each line of a defined symbol has three fields, so reading three words at a time keeps in
    // step with the lines.
    for (std::string address, kind, name; lines >> address >> kind >> name;) {
        exported.insert(name);
    }
#endif
    // Comparing whole sets catches a helper exported by accident as well as a missing function.
    EXPECT_EQ(exported,
              (std::set<std::string>{"InitUSB", "CloseUSB", "SendServiceBuffer",
                                     "CheckServiceBuffer", "CheckBulkBuffer", "SendBulkBuffer"}));
}

TEST_F(LinkLibraryTest, InitReportsTheTypeAndIdentifyAnswersTheVersions) {
    EXPECT_EQ(Library().InitUSB(), 5);
    ServiceBlock service = Command(identify, 0);
    EXPECT_EQ(Library().SendServiceBuffer(service.data()), 1);
    EXPECT_EQ(Library().CheckServiceBuffer(service.data()), 1);
    // The reply overwrites the first four bytes: 01, then the versions 1, 0 and 0. The four bytes
    // of 0xee are Command's filler and show that the rest of the block is left alone.
    EXPECT_EQ(Hex(service), "01010000eeeeeeee");

    ToolOk({"set", "versions", "3", "14", "250"});
    ToolOk({"set", "type", "9"});
    EXPECT_EQ(Library().InitUSB(), 9);
    // The block has to be built again, because the reply has replaced the command in its first
    // byte.
    service = Command(identify, 0);
    EXPECT_EQ(Library().SendServiceBuffer(service.data()), 1);
    EXPECT_EQ(Library().CheckServiceBuffer(service.data()), 1);
    // The versions 3, 14 and 250 come back as 03, 0e and fa; 250 also shows that the byte is not
    // taken as signed.
    EXPECT_EQ(Hex(service), "01030efaeeeeeeee");
}

TEST_F(LinkLibraryTest, ReadsFillOnlyTheRecordWithTheFactoryBytes) {
    struct Case {
        std::uint8_t code;
        int record;
        const char* bytes;
    };
    // "std-5": 560 ns, 4 steps, 36 dB; steel: 5920 m/s, 0.2330 in/µs.
    const Case cases[] = {{readEmat, 1, "7374642d3520202f300204100e"},
                          {readMaterial, 1, "737465656c202020202f20171a0900"},
                          {readMaterial, 2, "616c756d696e69756d2fb018b70900"}};
    ASSERT_EQ(Library().InitUSB(), 5);
    for (const Case& c : cases) {
        const Read read = ReadRecord(c.code, c.record);
        EXPECT_EQ(read.sent, 1);
        EXPECT_EQ(read.checked, 1);
        // Two hex digits make a byte: 26 digits are the 13 bytes of an emat record, 30 the 15 of a
        // material record.
        const std::size_t size = std::string(c.bytes).size() / 2;
        EXPECT_EQ(Hex(std::span(read.bulk).first(size)), c.bytes) << c.record;
        // The bytes behind the record, 244 of 257 for emat, must still hold the 0xAA that
        // ReadRecord filled in.
        EXPECT_TRUE(std::all_of(read.bulk.begin() + size, read.bulk.end(),
                                [](std::uint8_t b) { return b == 0xAA; }));
    }
}

TEST_F(LinkLibraryTest, AWrittenRecordReadsBackAndOutlivesTheProcess) {
    struct Case {
        std::uint8_t write, read;
        int record;
        std::string table, bytes;
    };
    // Material 60 is the last record of its table, and its name starts with bytes above 0x7f,
    // which must come back unchanged.
    const Case cases[] = {
        {writeEmat, readEmat, 7, "emat", "706c6174652d322f6c020a4c0f"},
        {writeMaterial, readMaterial, 60, "materials", "e6e5e4fc20202020202f3c122f0700"}};
    ASSERT_EQ(Library().InitUSB(), 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // The table is taken before the write, so that replacing one entry below gives the whole
        // table expected afterwards.
        std::vector<std::string> expected = Dump(c.table);
        const Write write = WriteRecord(c.write, c.record, Bytes(c.bytes));
        EXPECT_EQ(write.sent, 1);
        EXPECT_EQ(write.checked, 1);
        EXPECT_EQ(write.reply, 2);
        EXPECT_EQ(write.stored, 1);
        const Read read = ReadRecord(c.read, c.record);
        EXPECT_EQ(Hex(std::span(read.bulk).first(c.bytes.size() / 2)), c.bytes);
        // Another process sees it, and nothing else changed.
        expected[c.record - 1] = c.bytes;
        EXPECT_EQ(Dump(c.table), expected);
    }
}

// CheckServiceBuffer still succeeds here; it is the reply byte in the block that says whether the
// gauge will take a record.
TEST_F(LinkLibraryTest, AnotherWriteReplyTakesNoRecord) {
    ToolOk({"set", "write-reply", "5"});
    const std::vector<std::string> before = Dump("emat");
    ASSERT_EQ(Library().InitUSB(), 5);
    const Write write = WriteRecord(writeEmat, 2, Bytes("6e6577202020202fd00207a00f"));
    EXPECT_EQ(write.checked, 1);
    EXPECT_EQ(write.reply, 5);
    BulkBlock bulk{};
    // WriteRecord stops at a reply other than 2, so the test makes this call itself to see the
    // library refuse it too.
    EXPECT_EQ(Library().SendBulkBuffer(bulk.data(), 256, 256, 0), 4);
    EXPECT_EQ(Dump("emat"), before);
}

enum class Call { Send, CheckService, CheckBulk, SendBulk };

// One call and the result it must give. The defaults are the bulk arguments the library accepts,
// so a step names them only to get them wrong; code and record are then written as 0, 0 just to
// reach the later fields.
struct Step {
    Call call;
    std::uint8_t expected;
    std::uint8_t code = 0; // for Send
    int record = 0;        // for Send
    std::int32_t highestIndex = 256;
    std::int32_t length = 256;
    std::int32_t zero = 0;
};

struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
};

// Runs each case as a list of calls. All cases share one session, so what a case leaves pending is
// still there when the next begins; each therefore starts with a Send of its own. The emat table
// ends at record 20 and the material table at 60, which makes 21 and 61 the first numbers refused.
// Record 257 goes out as the bytes 1 and 1, and would pass for record 1 if the high byte were
// ignored. In the last case a read refused for its arguments stays pending, so the correct call
// after it still gives 1.
TEST_F(LinkLibraryTest, CommandsOutOfRangeOrOutOfSequenceAreRefused) {
    using enum Call;
    const SequenceCase cases[] = {
        {"emat record 0", {{Send, 4, readEmat, 0}, {CheckBulk, 4}}},
        {"emat record 21", {{Send, 4, readEmat, 21}, {Send, 4, writeEmat, 21}}},
        {"material record 61", {{Send, 4, readMaterial, 61}, {Send, 4, writeMaterial, 61}}},
        {"the high byte counts", {{Send, 4, readEmat, 256 + 1}, {CheckBulk, 4}}},
        {"unknown command", {{Send, 4, 99, 1}, {CheckService, 4}, {CheckBulk, 4}, {SendBulk, 4}}},
        {"a read has no reply", {{Send, 1, readEmat, 1}, {CheckService, 4}, {CheckBulk, 1}}},
        {"no record without a write", {{Send, 1, readMaterial, 1}, {SendBulk, 4}}},
        {"no record before the reply", {{Send, 1, writeEmat, 1}, {SendBulk, 4}}},
        {"a write is not read", {{Send, 1, writeEmat, 1}, {CheckService, 1}, {CheckBulk, 4}}},
        {"one record a write",
         {{Send, 1, writeEmat, 1}, {CheckService, 1}, {SendBulk, 1}, {SendBulk, 4}}},
        {"a new command ends the write",
         {{Send, 1, writeEmat, 1}, {CheckService, 1}, {Send, 1, readEmat, 1}, {SendBulk, 4}}},
        {"bulk arguments other than (256, 256, 0)",
         {{Send, 1, readEmat, 1},
          {CheckBulk, 4, 0, 0, 12},
          {CheckBulk, 4, 0, 0, 255},
          {CheckBulk, 4, 0, 0, 257},
          {CheckBulk, 4, 0, 0, 256, 255},
          {CheckBulk, 4, 0, 0, 256, 257},
          {CheckBulk, 4, 0, 0, 256, 256, 1},
          {CheckBulk, 1},
          {Send, 1, writeMaterial, 2},
          {CheckService, 1},
          {SendBulk, 4, 0, 0, 255},
          {SendBulk, 4, 0, 0, 256, 13},
          {SendBulk, 4, 0, 0, 256, 256, -1}}},
    };
    ASSERT_EQ(Library().InitUSB(), 5);
    const std::vector<std::string> factory = Dump("emat");
    for (const SequenceCase& c : cases) {
        // The block lives across the steps of a case, because CheckServiceBuffer is passed the
        // same block that the Send before it used.
        ServiceBlock service{};
        BulkBlock bulk = {};
        // A recognisable pattern, so that a record stored by mistake shows up in the dump at the
        // end.
        bulk.fill(0x55);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            std::uint8_t result = 0;
            switch (s.call) {
            case Send:
                service = Command(s.code, s.record);
                result = Library().SendServiceBuffer(service.data());
                break;
            case CheckService:
                result = Library().CheckServiceBuffer(service.data());
                break;
            case CheckBulk:
                result = Library().CheckBulkBuffer(bulk.data(), s.highestIndex, s.length, s.zero);
                break;
            case SendBulk:
                result = Library().SendBulkBuffer(bulk.data(), s.highestIndex, s.length, s.zero);
                break;
            }
            EXPECT_EQ(result, s.expected) << c.name << ", step " << i + 1;
        }
    }
    // The one record sent (0x55 bytes) went to emat record 1.
    std::vector<std::string> expected = factory;
    // 13 bytes of 0x55 are 26 hex digits, all of them '5'.
    expected[0] = std::string(26, '5');
    EXPECT_EQ(Dump("emat"), expected);
}

// A rule names a function, a table and a record, and optionally the result to give, which is 2
// when left out. The rules are set before the session opens and stay in force together until the
// clear.
TEST_F(LinkLibraryTest, FailRulesHitOnlyTheAddressedRecordAndFunctionUntilCleared) {
    ToolOk({"fail", "CheckBulkBuffer", "material:7", "6"});
    ToolOk({"fail", "SendBulkBuffer", "emat:3"});
    ToolOk({"fail", "SendServiceBuffer", "emat:20", "7"});
    ToolOk({"fail", "CheckServiceBuffer", "material:60"});
    const std::vector<std::string> factory = Dump("emat");
    const std::vector<std::uint8_t> bytes = Bytes("6661696c2020202f2c010a800c");
    ASSERT_EQ(Library().InitUSB(), 5);

    const Read failing = ReadRecord(readMaterial, 7);
    EXPECT_EQ(failing.sent, 1);
    EXPECT_EQ(failing.checked, 6);
    EXPECT_EQ(failing.bulk[0], 0xAA) << "a failing read fills nothing";
    // The records on both sides, and the same number in the other table, must not be caught by the
    // rule for material 7.
    const std::pair<std::uint8_t, int> neighbours[] = {
        {readMaterial, 6}, {readMaterial, 8}, {readEmat, 7}};
    for (const auto& [code, record] : neighbours) {
        EXPECT_EQ(ReadRecord(code, record).checked, 1) << int{code} << " " << record;
    }
    const Write refused = WriteRecord(writeEmat, 3, bytes);
    // The gauge agreed to the write with reply 2; only the SendBulkBuffer after it failed.
    EXPECT_EQ(refused.reply, 2);
    EXPECT_EQ(refused.stored, 2);
    EXPECT_EQ(Dump("emat"), factory) << "a failing write stores nothing";
    const Read unsent = ReadRecord(readEmat, 20);
    EXPECT_EQ(unsent.sent, 7);
    // This 4 is no rule's result: the Send failed with 7, so there was no read pending to collect.
    EXPECT_EQ(unsent.checked, 4) << "the command was not taken";
    ServiceBlock service = Command(writeMaterial, 60);
    EXPECT_EQ(Library().SendServiceBuffer(service.data()), 1);
    EXPECT_EQ(Library().CheckServiceBuffer(service.data()), 2);
    EXPECT_EQ(service[0], writeMaterial) << "a failing check answers nothing";

    // Record 4 lies next to the failing record 3 and is written while that rule still holds. It
    // comes after the comparison with the factory table because it changes that table.
    EXPECT_EQ(WriteRecord(writeEmat, 4, bytes).stored, 1);
    ToolOk({"clear"});
    // From here the same four records that failed above must work.
    EXPECT_EQ(ReadRecord(readMaterial, 7).checked, 1);
    EXPECT_EQ(ReadRecord(readEmat, 20).checked, 1);
    EXPECT_EQ(WriteRecord(writeEmat, 3, bytes).stored, 1);
    EXPECT_EQ(WriteRecord(writeMaterial, 60, Bytes("6661696c20202020202f2c010a8000")).stored, 1);
}

TEST_F(LinkLibraryTest, ADetachedGaugeAnswersNothingAndAReplugWantsANewSession) {
    BulkBlock bulk{};
    ServiceBlock service = Command(readEmat, 1);
    // This has to come before the first InitUSB of the test.
    EXPECT_EQ(Library().SendServiceBuffer(service.data()), 3) << "no session yet";

    ASSERT_EQ(Library().InitUSB(), 5);
    ToolOk({"detach"});
    EXPECT_EQ(Library().SendServiceBuffer(service.data()), 3);
    EXPECT_EQ(Library().CheckServiceBuffer(service.data()), 3);
    EXPECT_EQ(Library().CheckBulkBuffer(bulk.data(), 256, 256, 0), 3);
    EXPECT_EQ(Library().SendBulkBuffer(bulk.data(), 256, 256, 0), 3);
    ToolOk({"attach"});
    // Attaching alone does not revive the session; the 3 lasts until InitUSB is called again.
    EXPECT_EQ(Library().SendServiceBuffer(service.data()), 3) << "the session before the replug";
    ASSERT_EQ(Library().InitUSB(), 5);
    EXPECT_EQ(ReadRecord(readEmat, 1).checked, 1);

    ToolOk({"detach"});
    // 0 instead of a type means that no gauge was found.
    EXPECT_EQ(Library().InitUSB(), 0);
    ToolOk({"attach"});
    ASSERT_EQ(Library().InitUSB(), 5);
    EXPECT_EQ(Library().CloseUSB(), 1);
    EXPECT_EQ(Library().SendServiceBuffer(service.data()), 3) << "closed";
}

// A trace line holds the function, the three command bytes, the result and, for bulk calls, their
// three arguments. Calls without a command block repeat the bytes of the last one sent, as
// "InitUSB 18 0 0 5" does. Refused calls are listed too.
TEST_F(LinkLibraryTest, TheTraceListsEveryCallWithTheCommandBytesAndBulkArgumentsAsPassedIn) {
    ToolOk({"set", "versions", "4", "5", "6"});
    ServiceBlock service{};
    service[0] = identify;
    Library().SendServiceBuffer(service.data()); // no session yet
    ASSERT_EQ(Library().InitUSB(), 5);
    Library().SendServiceBuffer(service.data());
    Library().CheckServiceBuffer(service.data()); // leaves 1 4 5 6 in the block
    // Record 258 is 1 * 256 + 2, traced as 1 2 and refused with 4; record 2 after it is traced as
    // 0 2 and accepted.
    ReadRecord(readMaterial, 258);
    ReadRecord(readMaterial, 2);
    Library().CloseUSB();
    EXPECT_EQ(ToolOk({"trace"}), "SendServiceBuffer 18 0 0 3\n"
                                 "InitUSB 18 0 0 5\n"
                                 "SendServiceBuffer 18 0 0 1\n"
                                 "CheckServiceBuffer 18 0 0 1\n"
                                 "SendServiceBuffer 22 1 2 4\n"
                                 "CheckBulkBuffer 22 1 2 4 256 256 0\n"
                                 "SendServiceBuffer 22 0 2 1\n"
                                 "CheckBulkBuffer 22 0 2 1 256 256 0\n"
                                 "CloseUSB 22 0 2 1\n");
    ToolOk({"trace", "--clear"});
    EXPECT_EQ(ToolOk({"trace"}), "");
    Library().InitUSB();
    // Clearing empties the list but keeps the last command, so 22 0 2 appears again.
    EXPECT_EQ(ToolOk({"trace"}), "InitUSB 22 0 2 5\n");
}

TEST_F(LinkLibraryTest, LatencyDelaysEveryBufferCall) {
    ToolOk({"set", "latency", "25"});
    ASSERT_EQ(Library().InitUSB(), 5);
    // The clock starts after InitUSB, so only the two buffer calls of ReadRecord count: 2 * 25 ms
    // = 50 ms. There is no upper bound, so a slow machine cannot fail the test.
    const auto start = std::chrono::steady_clock::now();
    const Read read = ReadRecord(readEmat, 1);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(read.checked, 1);
    EXPECT_GE(elapsed, std::chrono::milliseconds(50));
}

} // namespace
} // namespace simtest
