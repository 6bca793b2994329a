// What ematcfg tells the operator beyond success: what the gauge did not do,
// and output that must not reach the terminal raw.
#include "tests/support/Lines.h"
#include "tests/support/RunProcess.h"
#include "tests/support/SimulatedGaugeHome.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using testsupport::ProcessResult;

class EmatcfgWarningsTest : public testing::Test {
protected:
    void SetUp() override { gauge.Sim("reset"); }
    ProcessResult ematcfg(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), EMATCFG);
        auto env = gauge.Environment();
        env.emplace("EMATCFG_FAKE_CLOCK", "1");
        env.emplace("LC_ALL", "C.UTF-8");
        return testsupport::run(arguments, env);
    }
    std::string path(const std::string& name) const { return (folder.path() / name).string(); }
    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    testsupport::TemporaryFolder folder;
    testsupport::SimulatedGaugeHome gauge;
};

TEST_F(EmatcfgWarningsTest, ReceiveNamesTheRecordsTheGaugeHeldOutOfRange) {
    gauge.Sim("poke emat 3 61622f0000000000f401059411");
    const ProcessResult received = ematcfg({"receive", "emat", "-o", path("p.ecf")});
    EXPECT_EQ(received.exitCode, 0) << received.err;
    EXPECT_TRUE(has(received.err, "warning: the gauge held values out of range in records 3;"))
        << received.err;
    const ProcessResult clean = ematcfg({"receive", "materials", "-o", path("m.mcf")});
    EXPECT_FALSE(has(clean.err, "warning")) << clean.err;
}

TEST_F(EmatcfgWarningsTest, ASendTheGaugeDeclinesFailsNamingEveryRecord) {
    ASSERT_EQ(ematcfg({"receive", "materials", "-o", path("m.mcf")}).exitCode, 0);
    gauge.Sim("set write-reply 5");
    const ProcessResult sent = ematcfg({"send", path("m.mcf")});
    EXPECT_EQ(sent.exitCode, 3) << sent.err;
    EXPECT_TRUE(has(sent.err, "which stay marked: 1 (declined by the gauge), 2 (declined by the "
                              "gauge), 3 (declined by the gauge),"))
        << sent.err;
    EXPECT_TRUE(has(sent.err, "60 (declined by the gauge)\n")) << sent.err;
    EXPECT_EQ(testsupport::Lines(sent.out), std::vector<std::string>{"sent records: none"});
}

TEST_F(EmatcfgWarningsTest, StatusAndReceiveSayWhenTheVersionsAreUnknown) {
    gauge.Sim("fail SendServiceBuffer identify");
    const ProcessResult status = ematcfg({"status"});
    EXPECT_TRUE(has(status.err, "did not answer its identify command")) << status.err;
    const ProcessResult received = ematcfg({"receive", "emat", "-o", path("p.ecf")});
    EXPECT_TRUE(has(received.err, "did not answer its identify command")) << received.err;
    gauge.Sim("clear");
    EXPECT_FALSE(has(ematcfg({"status"}).err, "identify"));
}

TEST_F(EmatcfgWarningsTest, ShowEscapesControlCharactersOfNames) {
    // Record 1 named ESC [ 2 J, then a CR and an LF: it would clear the screen
    // and forge a line.
    gauge.Sim("poke materials 1 1b5b324a0d0a4120202f1817000000");
    ASSERT_EQ(ematcfg({"receive", "materials", "-o", path("m.mcf")}).exitCode, 0);
    const ProcessResult shown = ematcfg({"show", path("m.mcf")});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(shown.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(shown.out.find('\r'), std::string::npos);
    EXPECT_EQ(testsupport::Lines(shown.out).size(), 62u) << "no forged line";
    EXPECT_TRUE(has(shown.out, "\\x1B[2J\\x0D\\x0AA")) << shown.out;
}

// The same name, and a DEL, in the JSON and the CSV written to the terminal.
TEST_F(EmatcfgWarningsTest, JsonAndCsvEscapeControlCharactersOfNames) {
    gauge.Sim("poke materials 1 1b5b324a7f412020202f1817000000");
    ASSERT_EQ(ematcfg({"receive", "materials", "-o", path("m.mcf")}).exitCode, 0);
    const ProcessResult json = ematcfg({"show", path("m.mcf"), "--json"});
    const ProcessResult csv = ematcfg({"export", path("m.mcf"), "--csv"});
    for (const ProcessResult* result : {&json, &csv}) {
        ASSERT_EQ(result->exitCode, 0) << result->err;
        EXPECT_EQ(result->out.find('\x1b'), std::string::npos) << result->out;
        EXPECT_EQ(result->out.find('\x7f'), std::string::npos) << result->out;
    }
    EXPECT_TRUE(has(json.out, "\"\\u001b[2J\\u007fA")) << json.out;
    EXPECT_TRUE(has(csv.out, "\n1,\"\\x1B\\x5B2J\\x7FA ")) << csv.out;
}

#ifndef _WIN32 // /dev/full
TEST_F(EmatcfgWarningsTest, AFullStandardOutputIsReported) {
    ASSERT_EQ(ematcfg({"receive", "materials", "-o", path("m.mcf")}).exitCode, 0);
    const ProcessResult full = testsupport::run(
        {"/bin/sh", "-c", std::string(EMATCFG) + " show '" + path("m.mcf") + "' >/dev/full"});
    EXPECT_EQ(full.exitCode, 2);
    EXPECT_TRUE(has(full.err, "standard output could not be written")) << full.err;
}
#endif

} // namespace
