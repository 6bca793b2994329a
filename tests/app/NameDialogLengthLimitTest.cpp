// The name dialog's length limit and characters above the Basic
// Multilingual Plane, which take two UTF-16 units each.
#include "app/EditStringParameterWithForbiddenUnit.h"
#include "app/MessageBox.h"
#include "tests/app/GuiTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

struct LengthRow {
    const char* name;
    QString before;
    QString entry;
};

class NameDialogLengthLimitTest : public testing::TestWithParam<LengthRow> {
protected:
    void SetUp() override { MessageBox::setTestMode(true); }
    void TearDown() override { MessageBox::setTestMode(false); }
};

// The edit's length limit counts UTF-16 units: a character above the BMP
// that does not fit whole is left out, never cut in half.
TEST_P(NameDialogLengthLimitTest, ACharacterAboveTheBmpIsNeverCutInHalf) {
    const QString& before = GetParam().before;
    const QString& entry = GetParam().entry;
    TEditStrParFormWithForbidden dialog;
    dialog.SetCaseMode(1);
    dialog.SetMaxLen(7);
    dialog.SetOneFoundTexts("one:", ":one", "Caption");
    dialog.show();
    dialog.SetEditText(before);
    dialog.ParamAdjStrEdit->setCursorPosition(before.size());
    dialog.ParamAdjStrEdit->insert("😀");
    EXPECT_EQ(dialog.ParamAdjStrEdit->text(), entry);
    EXPECT_EQ(dialog.EditText(), entry.leftJustified(7, ' '));
    dialog.SetEditText(before + "😀😀");
    EXPECT_EQ(dialog.ParamAdjStrEdit->text(), entry);

    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    EXPECT_EQ(shown.size(), entry.contains("😀") ? 1 : 0);
    for (const MessageBox::Shown& box : shown) {
        EXPECT_EQ(box.text, QString("one: \"😀\" :one"));
        EXPECT_FALSE(box.text.contains(QChar::ReplacementCharacter));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, NameDialogLengthLimitTest,
                         testing::Values(LengthRow{"one unit left", "ABCDEF", "ABCDEF"},
                                         LengthRow{"two units left", "ABCDE", "ABCDE😀"}),
                         RowName());

} // namespace
