// The name dialog's length limit and characters above the Basic
// Multilingual Plane, which take two UTF-16 units each.
#include "app/EditStringParameterWithForbiddenUnit.h"
#include "app/MessageBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class NameDialogLengthLimitTest : public QObject {
    Q_OBJECT
private slots:
    void init() { MessageBox::setTestMode(true); }
    void cleanup() { MessageBox::setTestMode(false); }

    // The edit's length limit counts UTF-16 units: a character above the BMP
    // that does not fit whole is left out, never cut in half.
    void aCharacterAboveTheBmpIsNeverCutInHalf_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("entry");
        QTest::newRow("one unit left") << "ABCDEF"
                                       << "ABCDEF";
        QTest::newRow("two units left") << "ABCDE"
                                        << "ABCDE😀";
    }

    void aCharacterAboveTheBmpIsNeverCutInHalf() {
        QFETCH(QString, before);
        QFETCH(QString, entry);
        TEditStrParFormWithForbidden dialog;
        dialog.SetCaseMode(1);
        dialog.SetMaxLen(7);
        dialog.SetOneFoundTexts("one:", ":one", "Caption");
        dialog.show();
        dialog.SetEditText(before);
        dialog.ParamAdjStrEdit->setCursorPosition(before.size());
        dialog.ParamAdjStrEdit->insert("😀");
        QCOMPARE(dialog.ParamAdjStrEdit->text(), entry);
        QCOMPARE(dialog.EditText(), entry.leftJustified(7, ' '));
        dialog.SetEditText(before + "😀😀");
        QCOMPARE(dialog.ParamAdjStrEdit->text(), entry);

        QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), entry.contains("😀") ? 1 : 0);
        for (const MessageBox::Shown& box : shown) {
            QCOMPARE(box.text, QString("one: \"😀\" :one"));
            QVERIFY(!box.text.contains(QChar::ReplacementCharacter));
        }
    }
};

QTEST_MAIN(NameDialogLengthLimitTest)
#include "NameDialogLengthLimitTest.moc"
