#include "app/EditStringParameterWithForbiddenUnit.h"
#include "app/MessageBox.h"
#include "tests/app/TypeText.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

namespace {

// The next widget that Tab reaches after `widget`.
QWidget* nextByTab(QWidget* widget) {
    QWidget* next = widget->nextInFocusChain();
    while (next != widget && (next->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) {
        next = next->nextInFocusChain();
    }
    return next;
}

} // namespace

class EditStringParameterWithForbiddenTest : public QObject {
    Q_OBJECT
private slots:
    void init() { MessageBox::setTestMode(true); }
    void cleanup() { MessageBox::setTestMode(false); }

    void layoutOfTheComponents_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry"); // in the dialog's client area
        QTest::newRow("Panel1") << "Panel1" << QRect(0, 0, 266, 109);
        QTest::newRow("ParamNameLabel") << "ParamNameLabel" << QRect(24, 8, 153, 24);
        QTest::newRow("ParamAdjStrEdit") << "ParamAdjStrEdit" << QRect(24, 38, 203, 28);
        QTest::newRow("BitBtn1") << "BitBtn1" << QRect(8, 80, 121, 25);
        QTest::newRow("BitBtn2") << "BitBtn2" << QRect(128, 80, 129, 25);
    }

    void layoutOfTheComponents() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        TEditStrParFormWithForbidden dialog;
        auto* widget = dialog.findChild<QWidget*>(name);
        QVERIFY(widget != nullptr);
        QCOMPARE(QRect(widget->mapTo(&dialog, QPoint(0, 0)), widget->size()), geometry);
    }

    void dialogSettings() {
        QWidget owner;
        TEditStrParFormWithForbidden dialog(&owner);
        QCOMPARE(dialog.parentWidget(), &owner);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.size(), QSize(266, 109));
        QCOMPARE(dialog.minimumSize(), QSize(266, 109));
        QCOMPARE(dialog.maximumSize(), QSize(266, 109));
        QVERIFY(!dialog.isSizeGripEnabled());
        const Qt::WindowFlags flags = dialog.windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));

        QCOMPARE(dialog.ParamNameLabel->font().pixelSize(), 20);
        QCOMPARE(dialog.ParamAdjStrEdit->font().pixelSize(), 16);
        QCOMPARE(dialog.BitBtn1->text(), QString("OK"));
        QCOMPARE(dialog.BitBtn2->text(), QString("Cancel"));
        QVERIFY(dialog.BitBtn1->isDefault());
        QVERIFY(!dialog.BitBtn2->isDefault());

        QCOMPARE(dialog.CaseMode, 0);
        QCOMPARE(dialog.MaxLen, 10);
        QCOMPARE(dialog.EditMask(), QString());
        QVERIFY(dialog.ForbiddenChars.isEmpty());
    }

    void tabOrderStartsAtOk() {
        TEditStrParFormWithForbidden dialog;
        QCOMPARE(nextByTab(dialog.BitBtn1), dialog.BitBtn2);
        QCOMPARE(nextByTab(dialog.BitBtn2), dialog.ParamAdjStrEdit);
        QCOMPARE(nextByTab(dialog.ParamAdjStrEdit), dialog.BitBtn1);
        dialog.show();
        QCOMPARE(dialog.focusWidget(), dialog.BitBtn1);
        dialog.ParamAdjStrEdit->setFocus();
        dialog.hide();
        dialog.show(); // every opening starts at OK
        QCOMPARE(dialog.focusWidget(), dialog.BitBtn1);
    }

    void editMask_data() {
        QTest::addColumn<int>("caseMode");
        QTest::addColumn<int>("maxLen");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<int>("positions");
        QTest::newRow("upper, 7") << 1 << 7 << ">ccccccc" << 7;
        QTest::newRow("upper, 9") << 1 << 9 << ">ccccccccc" << 9;
        QTest::newRow("lower, 3") << 2 << 3 << "<ccc" << 3;
        QTest::newRow("as typed, 2") << 0 << 2 << "cc" << 2;
        QTest::newRow("upper, 1") << 1 << 1 << ">c" << 1;
        // An unknown case mode leaves the mask built before (upper, 4).
        QTest::newRow("unknown mode") << 5 << 6 << ">cccc" << 4;
    }

    void editMask() {
        QFETCH(int, caseMode);
        QFETCH(int, maxLen);
        QFETCH(QString, mask);
        QFETCH(int, positions);
        TEditStrParFormWithForbidden dialog;
        dialog.SetCaseMode(1);
        dialog.SetMaxLen(4);
        dialog.SetCaseMode(caseMode);
        dialog.SetMaxLen(maxLen);
        QCOMPARE(dialog.CaseMode, caseMode);
        QCOMPARE(dialog.MaxLen, maxLen);
        QCOMPARE(dialog.EditMask(), mask);
        QCOMPARE(dialog.ParamAdjStrEdit->maxLength(), positions);
        QCOMPARE(dialog.ParamAdjStrEdit->inputMask(), QString()); // no Qt mask underneath
        QCOMPARE(dialog.EditText().size(), positions);
    }

    void maxLenOutsideItsRangeIsRefused() {
        TEditStrParFormWithForbidden dialog;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, dialog.SetMaxLen(0));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, dialog.SetMaxLen(256));
        QCOMPARE(dialog.MaxLen, 10);
        dialog.SetMaxLen(255);
        QCOMPARE(dialog.ParamAdjStrEdit->maxLength(), 255);
    }

    void textReadBackFillsEveryPosition_data() {
        QTest::addColumn<int>("maxLen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("short") << 5 << "ab"
                               << "ab   ";
        QTest::newRow("cut") << 5 << "abcdefgh"
                             << "abcde";
        QTest::newRow("inner space") << 5 << "a b"
                                     << "a b  ";
        QTest::newRow("leading space") << 5 << " ab"
                                       << " ab  ";
        QTest::newRow("trailing spaces") << 5 << "ab     "
                                         << "ab   ";
        QTest::newRow("empty") << 3 << ""
                               << "   ";
        QTest::newRow("exactly full") << 3 << "abc"
                                      << "abc";
    }

    void textReadBackFillsEveryPosition() {
        QFETCH(int, maxLen);
        QFETCH(QString, written);
        QFETCH(QString, readBack);
        TEditStrParFormWithForbidden dialog;
        dialog.SetMaxLen(maxLen);
        dialog.SetEditText(written);
        QCOMPARE(dialog.EditText(), readBack);
    }

    void caseIsConvertedAsTyped_data() {
        QTest::addColumn<int>("caseMode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("latin to upper") << 1 << "abc"
                                        << "ABC";
        QTest::newRow("cyrillic to upper") << 1 << "ёжик"
                                           << "ЁЖИК";
        QTest::newRow("ukrainian to upper") << 1 << "ґії"
                                            << "ҐІЇ";
        QTest::newRow("inner space kept") << 1 << "a b"
                                          << "A B";
        QTest::newRow("digits and signs stay") << 1 << "a-1_b"
                                               << "A-1_B";
        // The micro sign has no capital in the code page: it stays.
        QTest::newRow("micro sign stays") << 1 << "µm"
                                          << "µM";
        QTest::newRow("to lower") << 2 << "ABC ЁЖ"
                                  << "abc ёж";
        QTest::newRow("as typed") << 0 << "aBcЁж"
                                  << "aBcЁж";
        QTest::newRow("cut at the last position") << 1 << "abcdefghij"
                                                  << "ABCDEFG";
    }

    void caseIsConvertedAsTyped() {
        QFETCH(int, caseMode);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TEditStrParFormWithForbidden dialog;
        dialog.SetCaseMode(caseMode);
        dialog.SetMaxLen(7);
        dialog.show();
        QTest::mouseClick(dialog.ParamAdjStrEdit, Qt::LeftButton);
        TypeText(dialog.ParamAdjStrEdit, typed);
        QCOMPARE(dialog.ParamAdjStrEdit->text(), shown);
    }

    void aFullEntryIsTypedOver_data() {
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("at the start") << 0 << "x"
                                      << "XEF_EMA";
        QTest::newRow("in the middle") << 3 << "12"
                                       << "DEF12MA";
        QTest::newRow("at the end: no position left") << 7 << "x"
                                                      << "DEF_EMA";
    }

    void aFullEntryIsTypedOver() {
        QFETCH(int, cursor);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TEditStrParFormWithForbidden dialog;
        dialog.SetCaseMode(1);
        dialog.SetMaxLen(7);
        dialog.SetEditText("DEF_EMA");
        dialog.show();
        dialog.ParamAdjStrEdit->setFocus();
        dialog.ParamAdjStrEdit->setCursorPosition(cursor);
        TypeText(dialog.ParamAdjStrEdit, typed);
        QCOMPARE(dialog.ParamAdjStrEdit->text(), shown);
    }

    void aShortEntryTakesInsertions() {
        TEditStrParFormWithForbidden dialog;
        dialog.SetMaxLen(7);
        dialog.SetEditText("ABC");
        dialog.show();
        dialog.ParamAdjStrEdit->setCursorPosition(1);
        TypeText(dialog.ParamAdjStrEdit, "xy");
        QCOMPARE(dialog.ParamAdjStrEdit->text(), QString("AxyBC"));
    }

    void aWrittenTextTakesTheCaseToo() {
        TEditStrParFormWithForbidden dialog;
        dialog.SetCaseMode(1);
        dialog.SetMaxLen(9);
        dialog.SetEditText("сталь");
        QCOMPARE(dialog.EditText(), QString("СТАЛЬ    "));
    }

    void forbiddenCharsAreAllCollectedInOrder_data() {
        QTest::addColumn<QString>("forbidden");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found");
        QTest::newRow("none") << "*#"
                              << "AB C"
                              << "";
        QTest::newRow("one") << "*#"
                             << "A#B"
                             << "#";
        QTest::newRow("same twice") << "*#"
                                    << "A*B*"
                                    << "**";
        QTest::newRow("in entry order") << "*#№"
                                        << "#A№*"
                                        << "#№*";
        QTest::newRow("not in Windows-1251") << "*"
                                             << "Aā"
                                             << "ā";
        QTest::newRow("CJK and forbidden") << "*"
                                           << "中*"
                                           << "中*";
        QTest::newRow("outside the BMP") << ""
                                         << "A😀"
                                         << "😀";
        QTest::newRow("euro sign fits the code page") << ""
                                                      << "€5"
                                                      << "";
        QTest::newRow("tab and ^A") << ""
                                    << "A\tB\x01"
                                    << "\t\x01";
        QTest::newRow("NUL") << "" << QString("AB") + QChar(0) + "CD" << QString(QChar(0));
        QTest::newRow("line feed, escape and DEL") << "*"
                                                   << "A\n\x1B[*\x7F"
                                                   << "\n\x1B*\x7F";
    }

    void forbiddenCharsAreAllCollectedInOrder() {
        QFETCH(QString, forbidden);
        QFETCH(QString, text);
        QFETCH(QString, found);
        TEditStrParFormWithForbidden dialog;
        dialog.SetMaxLen(10);
        dialog.AddForbiddenChars(forbidden);
        dialog.SetEditText(text);
        QString result = "left over";
        QCOMPARE(dialog.FindForbiddenChars(result), !found.isEmpty());
        QCOMPARE(result, found);
    }

    void forbiddenSetIsAppendedAndCleared() {
        TEditStrParFormWithForbidden dialog;
        dialog.AddForbiddenChars("*");
        dialog.AddForbiddenChars("#");
        QCOMPARE(dialog.ForbiddenChars, QString("*#"));
        dialog.ClearForbiddenChars();
        QVERIFY(dialog.ForbiddenChars.isEmpty());
    }

    void okAcceptsOrNamesWhatItRefuses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::newRow("clean") << "ABC"
                               << "";
        QTest::newRow("blank is for the caller to judge") << ""
                                                          << "";
        QTest::newRow("one") << "A*B"
                             << "one: \"*\" :one";
        QTest::newRow("two of a kind") << "A**"
                                       << "many: \"**\" :many";
        QTest::newRow("two kinds") << "A*#"
                                   << "many: \"*#\" :many";
        QTest::newRow("foreign letter") << "Bāls"
                                        << "one: \"ā\" :one";
        QTest::newRow("one above the BMP") << "A😀"
                                           << "one: \"😀\" :one";
        // Control characters are named by their pictures.
        QTest::newRow("NUL") << QString("AB") + QChar(0) + "CD"
                             << "one: \"␀\" :one";
        QTest::newRow("tab and ^A") << "A\tB\x01"
                                    << "many: \"␉␁\" :many";
        QTest::newRow("DEL and a forbidden one") << "A\x7F*"
                                                 << "many: \"␡*\" :many";
    }

    void okAcceptsOrNamesWhatItRefuses() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        TEditStrParFormWithForbidden dialog;
        dialog.SetCaseMode(0);
        dialog.SetMaxLen(7);
        dialog.AddForbiddenChars("*#");
        dialog.SetOneFoundTexts("one:", ":one", "Caption");
        dialog.SetManyFoundTexts("many:", ":many");
        dialog.show();
        dialog.SetEditText(text);
        dialog.setResult(QDialog::Rejected);

        QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);

        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        if (message.isEmpty()) {
            QVERIFY(shown.isEmpty());
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        } else {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].kind, MessageBox::Kind::Error);
            QCOMPARE(shown[0].caption, QString("Caption"));
            QCOMPARE(shown[0].text, message);
            QCOMPARE(shown[0].parent, &dialog);
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(dialog.ParamAdjStrEdit->text(), text);
        }
    }

    void escapeAndCancelReject_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }

    void escapeAndCancelReject() {
        QFETCH(bool, escape);
        TEditStrParFormWithForbidden dialog;
        dialog.show();
        dialog.setResult(QDialog::Accepted);
        if (escape) {
            QTest::keyClick(dialog.BitBtn1, Qt::Key_Escape);
        } else {
            QTest::mouseClick(dialog.BitBtn2, Qt::LeftButton);
        }
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(MessageBox::takeShown().isEmpty());
    }
};

QTEST_MAIN(EditStringParameterWithForbiddenTest)
#include "EditStringParameterWithForbiddenTest.moc"
