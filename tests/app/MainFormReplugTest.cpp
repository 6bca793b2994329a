// A gauge plugged out and in again (perhaps another one) in the middle of a
// transfer ends it at the next record: the window's device-change handling
// reopens the link, and the transfer does not go on with what was plugged in.
#include "files/RecordFields.h"
#include "tests/app/MainFormFixture.h"

namespace {

struct ReplugCase {
    const char* name;
    bool send;
    int percent; // the gauge's step after which the gauge is replugged
    const char* box;
};

class MainFormReplugTest : public MainFormTest, public testing::WithParamInterface<ReplugCase> {};

TEST_P(MainFormReplugTest, AReplugEndsTheTransferAtTheNextRecordWithItsBox) {
    const ReplugCase& c = GetParam();
    TProbeMaterialDataBaseForm& w = start();
    session().Backups().enabled = false; // its read is a receive's, tested in the other row
    trigger(w.MaterialPage.ReceiveAction);
    for (std::uint16_t n : {1, 2, 3, 4}) {
        ASSERT_TRUE(session().SetValue<TMaterialConfigs>(n, VelocityField, "4000"));
    }
    bool replugged = false;
    duringTransfer = [&](int percent) {
        if (percent == c.percent && !replugged) {
            replugged = true;
            gauge->Sim("detach");
            w.WndProc(removal);
            gauge->Sim("attach");
            w.WndProc(arrival);
            gauge->Sim("trace --clear");
        }
    };
    const bool asks = !c.send && session().HasUnsavedWork<TMaterialConfigs>();
    if (asks) {
        MessageBox::setNextAnswer(MessageBox::Yes); // over the unsent marks
    }
    trigger(c.send ? w.MaterialPage.SendAction : w.MaterialPage.ReceiveAction);
    ASSERT_TRUE(replugged);
    auto shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), asks ? 2 : 1);
    if (asks) {
        shown.removeFirst();
    }
    EXPECT_TRUE(shown[0].text.startsWith(QString::fromUtf8(c.box))) << shown[0].text.toStdString();
    // Nothing more went to the gauge plugged in: the reopen's identify only.
    for (const std::string& call : gauge->Trace()) {
        EXPECT_TRUE(call.starts_with("InitUSB") || call.find(" 18 ") != std::string::npos) << call;
    }
    EXPECT_EQ(w.TransferUi().BusyCursorDepth(), 0);
    EXPECT_FALSE(w.TransferUi().ProgressForm()->isVisible());
    EXPECT_EQ(session().DeviceState().Connected, 1) << "the gauge plugged in is open, untouched";
    if (c.send) {
        EXPECT_FALSE(session().MaterialConfigs()[0].Changed) << "record 1 was verified";
        for (int n : {2, 3, 4}) {
            EXPECT_TRUE(session().MaterialConfigs()[n - 1].Changed) << n << " stays marked";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, MainFormReplugTest,
    testing::Values(ReplugCase{"Send", true, 25, "Ошибка установки настроек материалов в прибор!"},
                    ReplugCase{"Receive", false, 5, "Ошибка получения настроек материалов!"}),
    [](const testing::TestParamInfo<ReplugCase>& row) { return std::string(row.param.name); });

} // namespace
