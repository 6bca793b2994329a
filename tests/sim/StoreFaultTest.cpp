// The two faults of the gauge's store: a write acknowledged and not kept, and
// a write kept with one byte changed.
#include "tests/sim/SimFixture.h"

namespace simtest {
namespace {

using StoreFaultTest = SimFixture;

TEST_F(StoreFaultTest, AKeptOrGarbledWriteAnswersAsATakenOneAndIsShownAndTraced) {
    const std::vector<std::string> factory = Dump("materials");
    const std::string sent = "6e657720202020202f1027a00f0000";
    ToolOk({"fail", "store", "material:5"});
    ToolOk({"fail", "garble", "material:6"});
    ToolOk({"fail", "garble", "emat:20"});
    const std::string status = ToolOk({"status"});
    for (const char* line :
         {"fault: store material:5 acknowledges a write and keeps the old bytes\n",
          "fault: garble material:6 stores a write with one byte changed\n",
          "fault: garble emat:20 stores a write with one byte changed\n"}) {
        EXPECT_NE(status.find(line), std::string::npos) << line << status;
    }
    ASSERT_EQ(Library().InitUSB(), 5);
    ToolOk({"trace", "--clear"});
    for (const int record : {4, 5, 6}) {
        const Write write = WriteRecord(writeMaterial, record, Bytes(sent));
        EXPECT_EQ(write.reply, 2) << record;
        EXPECT_EQ(write.stored, 1) << record << ": acknowledged like any write";
    }
    const std::vector<std::string> held = Dump("materials");
    EXPECT_EQ(held[3], sent) << "record 4 has no fault";
    EXPECT_EQ(held[4], factory[4]) << "record 5 kept its old bytes";
    EXPECT_EQ(held[5], sent.substr(0, 28) + "01") << "record 6 stored with its last byte changed";
    const std::string trace = ToolOk({"trace"});
    EXPECT_NE(trace.find("SendBulkBuffer 24 0 5 1 256 256 0 fail store: old bytes kept\n"),
              std::string::npos)
        << trace;
    EXPECT_NE(trace.find("SendBulkBuffer 24 0 6 1 256 256 0 fail garble: last byte changed\n"),
              std::string::npos)
        << trace;
    EXPECT_NE(trace.find("SendBulkBuffer 24 0 4 1 256 256 0\n"), std::string::npos) << trace;

    // Kept in the state like every rule, and gone with the others on clear.
    ToolOk({"fail", "store", "material:5"}); // set again: still one rule
    EXPECT_EQ(ToolOk({"status"}).find("store material:5"),
              ToolOk({"status"}).rfind("store material:5"));
    ToolOk({"clear"});
    EXPECT_NE(ToolOk({"status"}).find("faults: none"), std::string::npos);
    EXPECT_EQ(WriteRecord(writeMaterial, 5, Bytes(sent)).stored, 1);
    EXPECT_EQ(Dump("materials")[4], sent);
}

TEST_F(StoreFaultTest, AStoreFaultTakesARecordAndNoCode) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"fail", "store", "identify"},
                                               {"fail", "garble", "material:5", "2"},
                                               {"fail", "store", "material:61"},
                                               {"fail", "garble", "emat"}}) {
        const auto result = Tool(args);
        EXPECT_EQ(result.exitCode, 2) << testing::PrintToString(args);
        EXPECT_TRUE(result.err.starts_with("velquin-sim: ")) << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(home_ / "state"));
    const auto help = Tool({"--help"});
    EXPECT_NE(help.out.find("fail store TABLE:N"), std::string::npos);
    EXPECT_NE(help.out.find("fail garble TABLE:N"), std::string::npos);
}

} // namespace
} // namespace simtest
