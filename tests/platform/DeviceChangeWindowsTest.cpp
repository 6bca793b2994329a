#include "platform/DeviceChange.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// On Windows the window system delivers device changes to the main window;
// nothing of ours listens or sends, and both say so.
TEST(DeviceChangeWindowsTest, TheListenerStaysClosedAndSendingIsNotAvailable) {
    testsupport::TemporaryFolder folder;
    platform::DeviceChangeListener listener(folder.path().string());
    EXPECT_FALSE(listener.ok());
    EXPECT_NE(listener.error().find("window system"), std::string::npos) << listener.error();
    EXPECT_TRUE(listener.ReadPending().empty());

    for (const auto event :
         {platform::DeviceChange::Arrival, platform::DeviceChange::RemoveComplete,
          platform::DeviceChange::NodesChanged}) {
        const platform::DeviceChangeSent sent =
            platform::SendDeviceChange(event, folder.path().string());
        EXPECT_EQ(sent.reached, 0);
        EXPECT_NE(sent.error.find("not available on Windows"), std::string::npos) << sent.error;
    }
}

} // namespace
