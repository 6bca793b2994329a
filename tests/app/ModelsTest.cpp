// The window's models over a bare session, without the window: Qt's model
// tester through every kind of change, and what each cell answers.
#include "app/ConfigTableModel.h"
#include "app/RecordFieldsModel.h"
#include "files/ConfigFiles.h"
#include "files/RecordFields.h"
#include "tests/device/RecordingUi.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;

class ModelsTest : public testing::Test {
protected:
    ModelsTest() : session(ui, {{}, false}, TLanguage::Russian, TFormatSettings{','}) {}

    // A materials file of defaults with record `number` named `name`.
    std::string materialsFile(std::uint16_t number, const std::string& name) {
        TMaterialConfigs table;
        table[number - 1].Name = name;
        const fs::path path = fs::path(std::getenv("HOME")) / "table.mcf";
        std::ofstream(path, std::ios::binary) << MaterialConfigsFileText(table, {1, 0, 0});
        return path.string();
    }
    std::string refusedFile() {
        const fs::path path = fs::path(std::getenv("HOME")) / "refused.mcf";
        std::ofstream(path, std::ios::binary) << "PROGRAM NAME:OTHER\r\n";
        return path.string();
    }

    // The page's state as a page of `Table` gives it: no gauge, no transfer.
    template <typename Table> std::function<TPageState()> state() {
        return [this] { return TPageState{false, session.HoldsData<Table>(), false, shown}; };
    }

    RecordingUi ui;
    TSession session;
    std::uint16_t shown = 0;
};

TEST_F(ModelsTest, BothModelsPassQtsModelTesterThroughEveryChange) {
    TConfigTableModel rows(session, TableKind::Materials);
    TRecordFieldsModel fields(session, TableKind::Materials, state<TMaterialConfigs>());
    QAbstractItemModelTester rowsTester(&rows,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester fieldsTester(&fields,
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy valuesChanged(&fields, &QAbstractItemModel::dataChanged);

    ASSERT_TRUE(session.Load<TMaterialConfigs>(materialsFile(3, "THIRD")));
    rows.ShowRecords();
    shown = 3;
    fields.ShownRecordChanged();
    EXPECT_EQ(rows.rowCount(), 60);
    EXPECT_EQ(fields.rowCount(), 2);
    EXPECT_EQ(rows.index(2, TConfigTableModel::NameColumn).data().toString(), "THIRD     ");

    valuesChanged.clear();
    ASSERT_TRUE(session.SetValue<TMaterialConfigs>(3, VelocityField, "5920"));
    EXPECT_EQ(valuesChanged.count(), 1);
    EXPECT_EQ(fields.index(0, 1).data().toString(), "5920");
    EXPECT_EQ(fields.index(1, 1).data().toString(), "0,2330");
    // A value set through the model goes to the session; a refused one is told.
    QSignalSpy refused(&fields, &TRecordFieldsModel::valueRefused);
    EXPECT_TRUE(fields.setData(fields.index(0, 1), "6000"));
    EXPECT_EQ(session.MaterialConfigs()[2].Velocity, 6000);
    EXPECT_TRUE(refused.isEmpty());
    EXPECT_FALSE(fields.setData(fields.index(0, 1), "1"));
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(fields.index(0, 1).data(TRecordFieldsModel::MaskRole).toString(), "");
    session.Rename<TMaterialConfigs>(4, "FOURTH");
    EXPECT_EQ(fields.index(0, 1).data(TRecordFieldsModel::MaskRole).toString(), "")
        << "another record changed";
    session.SetAllMarks<TMaterialConfigs>(false);
    EXPECT_EQ(fields.index(0, 1).data(TRecordFieldsModel::MaskRole).toString(), "0999")
        << "the record shown changed";
    EXPECT_EQ(rows.index(2, TConfigTableModel::MarkColumn).data().toString(), "");

    valuesChanged.clear();
    EXPECT_FALSE(session.Load<TMaterialConfigs>(refusedFile()));
    EXPECT_GE(valuesChanged.count(), 1) << "the refused load is told";
    EXPECT_FALSE(fields.flags(fields.index(0, 1)).testFlag(Qt::ItemIsEditable));
    shown = 0;
    fields.ShownRecordChanged();
    EXPECT_EQ(fields.index(0, 1).data().toString(), "");
}

// What each cell answers: titles from the message table, values in the
// user's number format, editable only while a record of a table holding
// data is shown; nothing at all past the last column or for other roles.
TEST_F(ModelsTest, EachCellAnswersFromTheSessionAndNothingElse) {
    TConfigTableModel rows(session, TableKind::EMAT);
    TRecordFieldsModel fields(session, TableKind::EMAT, state<TEMATConfigs>());
    EXPECT_EQ(fields.index(0, 0).data().toString(), "Задержка, мкс");
    EXPECT_EQ(fields.index(1, 0).data().toString(), "Нач. усиление,дБ");
    EXPECT_EQ(fields.index(0, 1).data().toString(), "") << "no record shown";
    EXPECT_EQ(fields.index(0, 1).data(TRecordFieldsModel::MaskRole).toString(), "0\\,999");
    EXPECT_EQ(fields.index(1, 1).data(TRecordFieldsModel::MaskRole).toString(), "09");
    EXPECT_FALSE(fields.flags(fields.index(0, 1)).testFlag(Qt::ItemIsEditable));

    shown = 1;
    fields.ShownRecordChanged();
    EXPECT_EQ(fields.index(0, 1).data().toString(), "0,440");
    EXPECT_FALSE(fields.flags(fields.index(0, 1)).testFlag(Qt::ItemIsEditable))
        << "the table holds no data yet";

    for (QAbstractItemModel* model : std::initializer_list<QAbstractItemModel*>{&rows, &fields}) {
        const int past = model->columnCount();
        EXPECT_FALSE(model->index(0, past).isValid());
        EXPECT_FALSE(model->headerData(past, Qt::Horizontal).isValid());
        EXPECT_FALSE(model->index(0, 0).data(Qt::DecorationRole).isValid());
    }
    EXPECT_EQ(rows.rowCount(), 0) << "no rows before the table is shown";
}

} // namespace
