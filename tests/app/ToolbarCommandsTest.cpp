// The toolbar commands: one table, one enabling rule, each page's toolbar
// built from the table.
#include "app/ToolbarCommands.h"
#include "tests/app/MainFormFixture.h"

#include <QToolBar>
#include <QToolButton>

namespace {

struct RuleCase {
    TNeeds needs;
    TCommandState state;
    bool allowed;
};

TEST(ToolbarCommandRuleTest, ATransferHoldsEverythingOtherwiseACommandGetsWhatItNeeds) {
    const std::vector<RuleCase> cases{
        {TNeeds::Nothing, {false, false, false}, true},
        {TNeeds::Nothing, {true, true, true}, false},
        {TNeeds::Data, {false, true, false}, true},
        {TNeeds::Data, {true, false, false}, false},
        {TNeeds::Gauge, {true, false, false}, true},
        {TNeeds::Gauge, {false, true, false}, false},
        {TNeeds::Gauge, {true, true, true}, false},
        {TNeeds::GaugeAndData, {true, true, false}, true},
        {TNeeds::GaugeAndData, {true, false, false}, false},
        {TNeeds::GaugeAndData, {false, true, false}, false},
    };
    for (const RuleCase& c : cases) {
        EXPECT_EQ(Allowed(c.needs, c.state), c.allowed)
            << static_cast<int>(c.needs) << " connected " << c.state.connected << " data "
            << c.state.holdsData << " transfer " << c.state.transferRunning;
    }
}

TEST_F(MainFormTest, EachPagesToolbarIsTheCommandTableInItsOrder) {
    TProbeMaterialDataBaseForm& w = start();
    int pageIndex = 0;
    for (TConfigPage* page : {&w.EMATPage, &w.MaterialPage}) {
        const auto at = static_cast<std::size_t>(pageIndex++);
        std::vector<QAction*> actions;
        for (QAction* action : page->ToolBar->actions()) {
            if (!action->isSeparator()) {
                actions.push_back(action);
            }
        }
        ASSERT_EQ(actions.size(), ToolbarCommands().size());
        for (std::size_t i = 0; i < actions.size(); ++i) {
            const TToolbarCommand& command = ToolbarCommands()[i];
            EXPECT_EQ(actions[i], page->*command.action);
            EXPECT_EQ(actions[i]->objectName(), command.actionName[at]);
            QWidget* button = page->ToolBar->widgetForAction(actions[i]);
            EXPECT_EQ(button->objectName(), command.buttonName[at]);
            EXPECT_FALSE(button->accessibleName().isEmpty()) << command.buttonName[at];
            EXPECT_EQ(button->toolTip().isEmpty(), !command.showsToolTip) << command.buttonName[at];
            EXPECT_EQ(&ToolbarCommand(command.id), &command);
        }
    }
    // Started with a gauge and no data: what needs data waits for it.
    EXPECT_TRUE(enabled(w.EMATPage.ReceiveAction));
    EXPECT_TRUE(enabled(w.EMATPage.OpenAction));
    EXPECT_FALSE(enabled(w.EMATPage.SaveAction));
    EXPECT_FALSE(enabled(w.EMATPage.SendAction));
    EXPECT_FALSE(enabled(w.EMATPage.CompareAction));
}

} // namespace
