#include "cli/TerminalTransferUi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// What a transfer of four records draws, on a terminal or not.
std::string progressOf(bool terminal) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), std::fclose);
    EXPECT_NE(out, nullptr);
    TerminalTransferUi ui(out.get(), terminal, false);
    ui.ShowProgress("Receiving EMAT...");
    for (int percent = 25; percent <= 100; percent += 25) {
        ui.SetProgress(percent);
    }
    ui.HideProgress();
    std::rewind(out.get());
    std::string drawn;
    for (int c = std::fgetc(out.get()); c != EOF; c = std::fgetc(out.get())) {
        drawn += static_cast<char>(c);
    }
    return drawn;
}

TEST(TerminalTransferUiTest, DrawsABarOnATerminalOnly) {
    const std::string bar = progressOf(true);
    EXPECT_EQ(bar.rfind("\rReceiving EMAT... [", 0), 0u) << bar;
    EXPECT_NE(bar.find("\rReceiving EMAT... [" + std::string(30, '#') + "] 100%\n"),
              std::string::npos)
        << bar;
    EXPECT_EQ(progressOf(false), "");
}

} // namespace
