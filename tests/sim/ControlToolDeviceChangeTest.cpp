#include "tests/sim/SimFixture.h"

#include "platform/DeviceChange.h"

#include <sys/stat.h>

namespace simtest {
namespace {

using ControlToolTest = SimFixture;
using platform::DeviceChange;

TEST_F(ControlToolTest, AttachAndDetachReachAListeningProgram) {
    platform::DeviceChangeListener listener(events_.string());
    ASSERT_TRUE(listener.ok()) << listener.error();
    struct Case {
        std::string command, said;
        std::vector<DeviceChange> events;
    };
    const Case cases[] = {
        {"detach", "detached; told 1 program\n", {DeviceChange::RemoveComplete}},
        {"detach", "already detached; nobody told\n", {}},
        {"attach", "attached; told 1 program\n", {DeviceChange::Arrival}},
        {"attach", "already attached; nobody told\n", {}},
        {"reset", "reset to the factory memory, attached\n", {}},
        {"detach", "detached; told 1 program\n", {DeviceChange::RemoveComplete}},
        {"reset",
         "reset to the factory memory, attached; told 1 program\n",
         {DeviceChange::Arrival}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToolOk({c.command}), c.said) << c.command;
        EXPECT_EQ(listener.ReadPending(), c.events) << c.command;
    }
}

TEST_F(ControlToolTest, AProgramThatCannotBeToldIsOnlyAWarning) {
    std::filesystem::create_directories(events_);
    ::chmod(events_.c_str(), 0777); // refused: not private to the user
    const auto result = Tool({"detach"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "detached; no program told\n");
    EXPECT_NE(result.err.find("warning"), std::string::npos) << result.err;
    EXPECT_NE(ToolOk({"status"}).find("attached: no\n"), std::string::npos);
}

} // namespace
} // namespace simtest
