// The page not in front at the start is built at its tab's first show, with
// the window as it is then: its texts, widths, enabling, record and Tab ring.
#include "app/ConfigTableModel.h"
#include "app/ParameterEditor.h"
#include "app/SelectorGrid.h"
#include "tests/app/MainFormFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QToolBar>

#include <vector>

namespace {

class HiddenPageTest : public MainFormTest {
protected:
    TProbeMaterialDataBaseForm& startLeavingTheHiddenPage() {
        reachHiddenPage = false;
        TProbeMaterialDataBaseForm& w = start();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w, 5000));
        return w;
    }
    static void clickTab(TProbeMaterialDataBaseForm& w, int index) {
        QTabBar* tabs = w.MainPageControl->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    // Tab from the grid runs each value, each enabled button, the tabs, the grid.
    static void expectTabRing(TProbeMaterialDataBaseForm& w, TConfigPage& page) {
        std::vector<QWidget*> expected{page.SelectorGrid, page.Editor->ValueEditor(0),
                                       page.Editor->ValueEditor(1)};
        for (QAction* action : page.ToolBar->actions()) {
            if (!action->isSeparator() && action->isEnabled()) {
                expected.push_back(page.ToolBar->widgetForAction(action));
            }
        }
        expected.push_back(w.MainPageControl->tabBar());
        expected.push_back(page.SelectorGrid);
        page.SelectorGrid->setFocus(Qt::TabFocusReason);
        for (std::size_t i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), expected[i])
                << "step " << i << " " << QApplication::focusWidget()->objectName().toStdString();
        }
    }
};

TEST_F(HiddenPageTest, IsBuiltAtItsFirstShowAsTheWindowIsThen) {
    TProbeMaterialDataBaseForm& w = startLeavingTheHiddenPage();
    EXPECT_EQ(w.MainPageControl->tabText(0), "ЭМАП") << "the tab is named before it is built";
    // What the window goes through meanwhile builds nothing of it.
    trigger(w.MaterialPage.ReceiveAction);
    ASSERT_TRUE(session().HoldsData<TMaterialConfigs>());
    gauge->Sim("detach");
    w.WndProc(removal);
    ASSERT_FALSE(w.MaterialPage.ReceiveAction->isEnabled());
    EXPECT_FALSE(w.EMATPage.Built());
    EXPECT_EQ(w.EMATPage.SelectorGrid, nullptr);

    clickTab(w, 0);
    ASSERT_TRUE(w.EMATPage.Built());
    TConfigPage& page = w.EMATPage;
    for (QWidget* part : std::vector<QWidget*>{page.ToolBar, page.SelectorGrid, page.Editor,
                                               page.NameAndNumberHeader}) {
        EXPECT_TRUE(part->isVisible()) << part->objectName().toStdString();
    }
    EXPECT_FALSE(page.ReceiveAction->isEnabled()) << "the gauge was gone before the page came";
    EXPECT_FALSE(page.SendAction->isEnabled());
    EXPECT_TRUE(page.OpenAction->isEnabled());
    EXPECT_EQ(page.NameAndNumberHeader->text(), "№0:НЕ ВЫБРАНО") << "its table holds no data";
    EXPECT_EQ(page.CaptionHeader->text(), w.MaterialPage.CaptionHeader->text());
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(page.SelectorGrid->columnWidth(column),
                  w.MaterialPage.SelectorGrid->columnWidth(column));
    }
    EXPECT_EQ(page.Model->headerData(0, Qt::Horizontal).toString(), "№");
    EXPECT_EQ(page.Model->headerData(2, Qt::Horizontal).toString(), "!");
    EXPECT_FALSE(page.Model->headerData(1, Qt::Horizontal).toString().isEmpty());

    // Built, it follows the gauge as the other page does.
    gauge->Sim("attach");
    w.WndProc(arrival);
    EXPECT_TRUE(page.ReceiveAction->isEnabled());
    trigger(page.ReceiveAction);
    EXPECT_TRUE(session().HoldsData<TEMATConfigs>());
    EXPECT_EQ(page.Model->rowCount(), 20);
}

TEST_F(HiddenPageTest, TabRunsThePageBuiltLaterAndTheOtherStill) {
    TProbeMaterialDataBaseForm& w = startLeavingTheHiddenPage();
    expectTabRing(w, w.MaterialPage);
    clickTab(w, 0);
    ASSERT_TRUE(w.EMATPage.Built());
    expectTabRing(w, w.EMATPage);
    clickTab(w, 1);
    expectTabRing(w, w.MaterialPage);
}

} // namespace
