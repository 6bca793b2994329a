// The page's "Таблица" command over the materials received from the
// simulated gauge.
#include "app/ParameterEditor.h"
#include "app/TableViewModel.h"
#include "app/TableWindow.h"
#include "files/RecordFields.h"
#include "tests/app/MainFormFixture.h"
#include "tests/app/TypeText.h"

#include <QLineEdit>
#include <QScreen>

#include <vector>

namespace {

constexpr int velocityColumn = TTableViewModel::FirstFieldColumn + VelocityField;

// The page's "Таблица" command: the view made at the first click, raised at
// the next, showing what the page's editor changed, read-only while a
// transfer runs, and gone before the session when the window closes.
TEST_F(MainFormTest, ThePagesTableCommandShowsTheSameTableAndHoldsStillDuringASend) {
    TProbeMaterialDataBaseForm& w = start();
    EXPECT_FALSE(enabled(w.MaterialPage.TableAction)) << "no data yet";
    trigger(w.MaterialPage.ReceiveAction);
    ASSERT_TRUE(enabled(w.MaterialPage.TableAction));
    ASSERT_EQ(w.MaterialPage.TableView, nullptr) << "made at its first use, not at start";
    trigger(w.MaterialPage.TableAction);
    TTableWindow* view = w.MaterialPage.TableView;
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->isWindow());
    trigger(w.MaterialPage.TableAction);
    EXPECT_EQ(w.MaterialPage.TableView, view) << "one view a page";
    EXPECT_EQ(w.EMATPage.TableView, nullptr);

    const QModelIndex velocity = view->Model().index(0, velocityColumn);
    QLineEdit* field = w.MaterialPage.Editor->ValueEditor(0);
    field->selectAll();
    TypeText(field, "6000");
    w.MaterialPage.Editor->EnterValue(0);
    EXPECT_EQ(view->Model().data(velocity).toString(), "6000") << "the page's edit shows there";
    EXPECT_TRUE(view->Model().flags(velocity) & Qt::ItemIsEditable);

    std::vector<bool> editable;
    duringTransfer = [&](int) {
        editable.push_back((view->Model().flags(velocity) & Qt::ItemIsEditable) != 0);
    };
    trigger(w.MaterialPage.SendAction);
    duringTransfer = nullptr;
    ASSERT_FALSE(editable.empty());
    for (const bool e : editable) {
        EXPECT_FALSE(e) << "read-only during the send";
    }
    EXPECT_TRUE(view->Model().flags(velocity) & Qt::ItemIsEditable) << "editable again after it";
    w.close();
}

} // namespace

namespace {

// The view opens just by the window it belongs to, and wholly on the screen
// however near the screen's edge that window stands.
TEST_F(MainFormTest, TheTableViewOpensByItsWindowWhollyOnTheScreen) {
    TProbeMaterialDataBaseForm& w = start();
    trigger(w.MaterialPage.ReceiveAction);
    const QRect available = w.screen()->availableGeometry();
    w.move(available.right() - w.width() / 2, available.bottom() - w.height() / 2);
    trigger(w.MaterialPage.TableAction);
    TTableWindow* view = w.MaterialPage.TableView;
    ASSERT_NE(view, nullptr);
    const QRect frame = view->frameGeometry();
    EXPECT_TRUE(available.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    // Wanted below and right of the window, past the screen's corner: moved
    // in just as far as it must.
    EXPECT_EQ(frame.bottomRight(), available.bottomRight());
    w.close();
}

} // namespace
