#include "tests/app/MainFormFixture.h"
#include "tests/support/SimulatorBuilds.h"

#include <string>
#include <vector>

// The window through a whole receive and send with the link library in
// either calling convention (device/LinkFunction.h): on 32-bit Windows the
// simulator is built both ways, elsewhere there is one.
namespace {

class MainFormLinkConventionTest : public MainFormTest,
                                   public testing::WithParamInterface<testsupport::SimulatorBuild> {
};

TEST_P(MainFormLinkConventionTest, ReceivesAndSendsTheMaterials) {
    TProbeMaterialDataBaseForm& w = start({}, GetParam().library);
    trigger(w.MaterialPage.ReceiveAction);
    EXPECT_TRUE(MessageBox::takeShown().isEmpty());
    EXPECT_EQ(gauge->Traced("CheckBulkBuffer 22 "), 60);
    EXPECT_EQ(w.MaterialPage.SelectorGrid->model()->rowCount(), 60);

    gauge->Sim("trace --clear");
    for (int n : {4, 60}) {
        session().SetMark<TMaterialConfigs>(static_cast<std::uint16_t>(n), true);
    }
    trigger(w.MaterialPage.SendAction);
    EXPECT_TRUE(MessageBox::takeShown().isEmpty());
    EXPECT_EQ(gauge->Traced("SendBulkBuffer 24 0 4 "), 1);
    EXPECT_EQ(gauge->Traced("SendBulkBuffer 24 0 60 "), 1);
    EXPECT_EQ(gauge->Traced("SendBulkBuffer 24 "), 2);
    for (int row : {4, 60}) {
        EXPECT_EQ(w.MaterialPage.SelectorGrid->Cell(row, 2), "") << row;
    }
    EXPECT_TRUE(enabled(w.MaterialPage.ReceiveAction)) << "the gauge still answers";
}

INSTANTIATE_TEST_SUITE_P(Rows, MainFormLinkConventionTest,
                         testing::ValuesIn(testsupport::SimulatorBuilds()),
                         testsupport::SimulatorBuildName);

} // namespace
