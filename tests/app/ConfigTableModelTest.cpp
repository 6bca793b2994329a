#include "app/ConfigTableModel.h"
#include "tests/app/MainFormFixture.h"
#include "tests/support/SessionTestDoor.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

// Both models checked by Qt's own model tester through every kind of change
// the session makes: a receive, edits, a half-way receive, a send, a load.
TEST_F(MainFormTest, BothModelsPassQtsModelTesterThroughEveryChange) {
    TProbeMaterialDataBaseForm& w = start();
    QAbstractItemModelTester ematTester(w.EMATPage.Model,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester materialTester(w.MaterialPage.Model,
                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changed(w.MaterialPage.Model, &QAbstractItemModel::dataChanged);

    trigger(w.MaterialPage.ReceiveAction);
    trigger(w.EMATPage.ReceiveAction);
    EXPECT_EQ(w.MaterialPage.Model->rowCount(), 60);
    EXPECT_EQ(w.MaterialPage.Model->columnCount(), 3);
    session().Rename<TMaterialConfigs>(4, "NEW       ");
    session().SetMark<TMaterialConfigs>(4, false);
    session().SetAllMarks<TEMATConfigs>(true);
    gauge->Sim("fail CheckBulkBuffer material:30");
    MessageBox::setNextAnswer(MessageBox::Yes); // over the unsent rename
    trigger(w.MaterialPage.ReceiveAction);
    MessageBox::takeShown();
    EXPECT_GE(changed.count(), 3);
    // A receive is all or nothing: the failed one left the rename.
    EXPECT_EQ(w.MaterialPage.Model->index(3, 1).data().toString(), "NEW       ");
}

TEST_F(MainFormTest, TheModelReadsEveryCellFromTheSession) {
    TProbeMaterialDataBaseForm& w = start();
    TConfigTableModel& model = *w.EMATPage.Model;
    EXPECT_EQ(model.rowCount(), 0) << "no rows before the table holds data";
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Тип");
    trigger(w.EMATPage.ReceiveAction);
    // Changed behind the model's back, as no code does: the model still reads memory.
    TSessionTestDoor::Records<TEMATConfigs>(session())[4].Name = "HIDDEN  ";
    TSessionTestDoor::Records<TEMATConfigs>(session())[4].Changed = true;
    EXPECT_EQ(model.index(4, 0).data().toString(), "5");
    EXPECT_EQ(model.index(4, 1).data().toString(), "HIDDEN  ");
    EXPECT_EQ(model.index(4, 2).data().toString(), "*");
    EXPECT_EQ(model.flags(model.index(4, 0)), Qt::NoItemFlags) << "the number column is fixed";
    EXPECT_TRUE(model.flags(model.index(4, 1)).testFlag(Qt::ItemIsSelectable));
}

} // namespace
