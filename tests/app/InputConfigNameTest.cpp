#include "app/InputConfigName.h"
#include "app/Cp1251QString.h"
#include "app/EditStringParameterWithForbiddenUnit.h"
#include "app/MessageBox.h"
#include "model/StringsConst.h"
#include "tests/app/TypeText.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

namespace {

QString message(std::size_t number) {
    return QString::fromUtf8(Message(number).data(), Message(number).size());
}

// UTF-8 text as the Windows-1251 bytes that records hold.
std::string cp1251(const QString& text) {
    const auto bytes = QStringToCp1251(text);
    if (!bytes) {
        qFatal("test text does not fit Windows-1251");
    }
    return *bytes;
}

// What the operator saw while the dialog was up.
struct Seen {
    QString caption;
    QString label;
    QString entry;
    QString mask;
    QWidget* focus = nullptr;
    QRect frame;
    bool stayedOpen = false; // still open after the operator's last act
};

} // namespace

class InputConfigNameTest : public QObject {
    Q_OBJECT

    QWidget mainWindow_;
    TEditStrParFormWithForbidden* dialog_ = nullptr;
    Seen seen_;

    // Runs the dialog for `oldName` and lets `act` work it from inside its
    // modal run. A dialog still open after `act` is cancelled, so a refused
    // name never leaves the test waiting.
    std::string rename(const std::string& oldName, int size,
                       const std::function<void(TEditStrParFormWithForbidden&)>& act,
                       QPoint pointer = QPoint(400, 300)) {
        seen_ = {};
        TEditStrParFormWithForbidden& dialog = *dialog_;
        QTimer::singleShot(0, &dialog, [this, &dialog, act] {
            seen_.caption = dialog.windowTitle();
            seen_.label = dialog.ParamNameLabel->text();
            seen_.entry = dialog.ParamAdjStrEdit->text();
            seen_.mask = dialog.EditMask();
            seen_.focus = dialog.focusWidget();
            seen_.frame = dialog.frameGeometry();
            act(dialog);
            if (dialog.isVisible()) {
                seen_.stayedOpen = true;
                dialog.reject();
            }
        });
        return InputConfigName(dialog, oldName, size, message(5), pointer);
    }

    static void replaceEntry(TEditStrParFormWithForbidden& dialog, const QString& typed) {
        QTest::mouseClick(dialog.ParamAdjStrEdit, Qt::LeftButton);
        QTest::keyClick(dialog.ParamAdjStrEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dialog.ParamAdjStrEdit, Qt::Key_Delete);
        TypeText(dialog.ParamAdjStrEdit, typed);
    }

    static void clickOk(TEditStrParFormWithForbidden& dialog) {
        QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    }

private slots:
    void init() {
        MessageBox::setTestMode(true);
        mainWindow_.setGeometry(100, 100, 472, 451);
        dialog_ = new TEditStrParFormWithForbidden(&mainWindow_);
    }

    void cleanup() {
        delete dialog_;
        MessageBox::setTestMode(false);
    }

    void theDefaultNameOpensCutAndIsStoredAsShown() {
        const std::string name = rename("DEF_EMAT", 8, clickOk);
        QCOMPARE(seen_.caption, QString("Введите новое имя конфигурации"));
        QCOMPARE(seen_.label, QString("Тип"));
        QCOMPARE(seen_.entry, QString("DEF_EMA"));
        QCOMPARE(seen_.mask, QString(">ccccccc"));
        QVERIFY(!seen_.stayedOpen);
        QCOMPARE(name, std::string("DEF_EMA"));
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void focusIsOnOkWhenTheDialogOpens() {
        rename("DEF_EMAT", 8, clickOk);
        QCOMPARE(seen_.focus, dialog_->BitBtn1);
    }

    void typedNames_data() {
        QTest::addColumn<QByteArray>("oldName"); // UTF-8, stored as Windows-1251
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("stored"); // UTF-8 of the bytes returned
        QTest::newRow("abc") << QByteArray("DEF_EMAT") << 8 << "abc"
                             << "ABC" << QByteArray("ABC    ");
        QTest::newRow("inner space kept") << QByteArray("DEF_EMAT") << 8 << "a b"
                                          << "A B" << QByteArray("A B    ");
        QTest::newRow("cyrillic upper, yo made plain") << QByteArray("DEF_MAT") << 10 << "ёлка"
                                                       << "ЁЛКА" << QByteArray("еЛКА     ");
        QTest::newRow("material name fills nine") << QByteArray("DEF_MAT") << 10 << "aluminium1"
                                                  << "ALUMINIUM" << QByteArray("ALUMINIUM");
        QTest::newRow("euro sign fits") << QByteArray("X") << 8 << "€5"
                                        << "€5" << QByteArray("€5     ");
    }

    void typedNames() {
        QFETCH(QByteArray, oldName);
        QFETCH(int, size);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QByteArray, stored);
        QString entry;
        const std::string name = rename(cp1251(QString::fromUtf8(oldName)), size,
                                        [&entry, typed](TEditStrParFormWithForbidden& dialog) {
                                            replaceEntry(dialog, typed);
                                            entry = dialog.ParamAdjStrEdit->text();
                                            clickOk(dialog);
                                        });
        QCOMPARE(entry, shown);
        QVERIFY(!seen_.stayedOpen);
        QCOMPARE(name, cp1251(QString::fromUtf8(stored)));
        QCOMPARE(name.size(), std::size_t(size - 1));
    }

    void enterInTheEntryPressesOk() {
        const std::string name = rename("DEF_EMAT", 8, [](TEditStrParFormWithForbidden& dialog) {
            replaceEntry(dialog, "probe");
            QTest::keyClick(dialog.ParamAdjStrEdit, Qt::Key_Return);
        });
        QVERIFY(!seen_.stayedOpen);
        QCOMPARE(name, std::string("PROBE  "));
    }

    void oldNamesOpenInUpperCase_data() {
        QTest::addColumn<QByteArray>("oldName");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("latin") << QByteArray("steel") << "STEEL" << QByteArray("STEEL    ");
        QTest::newRow("cyrillic with yo")
            << QByteArray("ёмкость") << "ЁМКОСТЬ" << QByteArray("еМКОСТЬ  ");
        QTest::newRow("inner and trailing blanks")
            << QByteArray("a b      ") << "A B" << QByteArray("A B      ");
    }

    void oldNamesOpenInUpperCase() {
        QFETCH(QByteArray, oldName);
        QFETCH(QString, shown);
        QFETCH(QByteArray, stored);
        const std::string name = rename(cp1251(QString::fromUtf8(oldName)), 10, clickOk);
        QCOMPARE(seen_.entry, shown);
        QCOMPARE(name, cp1251(QString::fromUtf8(stored)));
    }

    void refusedNames_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        const QString quote = "\"";
        QTest::newRow("two asterisks")
            << "A*B*" << message(37) + " " + quote + "**" + quote + " " + message(38);
        QTest::newRow("numero sign")
            << "NO№1" << message(35) + " " + quote + "№" + quote + " " + message(36);
        QTest::newRow("two different")
            << "A.B/C" << message(37) + " " + quote + "./" + quote + " " + message(38);
        QTest::newRow("latin a with macron")
            << "BĀLS" << message(35) + " " + quote + "Ā" + quote + " " + message(36);
        QTest::newRow("CJK") << "中"
                             << message(35) + " " + quote + "中" + quote + " " + message(36);
    }

    void refusedNames() {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QString entryAfterRefusal;
        const std::string name = rename(
            "DEF_EMAT", 8, [&entryAfterRefusal, typed](TEditStrParFormWithForbidden& dialog) {
                replaceEntry(dialog, typed);
                clickOk(dialog);
                entryAfterRefusal = dialog.ParamAdjStrEdit->text();
            });
        QVERIFY(seen_.stayedOpen);
        QCOMPARE(entryAfterRefusal, typed);
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Kind::Error);
        QCOMPARE(shown[0].caption, message(39));
        QCOMPARE(shown[0].text, text);
        QCOMPARE(shown[0].parent, dialog_);
        QCOMPARE(name, std::string("DEF_EMAT")); // cancelled afterwards
    }

    // A name pasted with control characters is refused by their pictures,
    // never saved cut short at a NUL or split by a line break.
    void pastedControlCharactersAreRefused_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("text");
        const QString quote = "\"";
        QTest::newRow("tab") << "AB\tCD"
                             << message(35) + " " + quote + "␉" + quote + " " + message(36);
        QTest::newRow("^A and a line feed")
            << "A\x01\nB" << message(37) + " " + quote + "␁␊" + quote + " " + message(38);
        QTest::newRow("NUL") << QString("AB") + QChar(0) + "CD"
                             << message(35) + " " + quote + "␀" + quote + " " + message(36);
    }

    void pastedControlCharactersAreRefused() {
        QFETCH(QString, pasted);
        QFETCH(QString, text);
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setText(pasted);
        if (clipboard->text() != pasted) {
            QSKIP("the platform's clipboard does not keep the text as it is");
        }
        QString entryAfterRefusal;
        const std::string name =
            rename("DEF_EMAT", 8, [&entryAfterRefusal](TEditStrParFormWithForbidden& dialog) {
                replaceEntry(dialog, "");
                QTest::keyClick(dialog.ParamAdjStrEdit, Qt::Key_V, Qt::ControlModifier);
                entryAfterRefusal = dialog.ParamAdjStrEdit->text();
                clickOk(dialog);
            });
        QCOMPARE(entryAfterRefusal, pasted.toUpper());
        QVERIFY(seen_.stayedOpen);
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, text);
        QCOMPARE(name, std::string("DEF_EMAT"));
    }

    void oneFoundTextHasTwoSpacesAfterTheColon() {
        rename("DEF_EMAT", 8, [](TEditStrParFormWithForbidden& dialog) {
            replaceEntry(dialog, "№");
            clickOk(dialog);
        });
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text,
                 QString("Найден запрещенный символ:  \"№\" . Пожайлуйста исправьте его на "
                         "допустимый!"));
    }

    void aCorrectedNameIsTakenAfterARefusal() {
        const std::string name = rename("DEF_EMAT", 8, [](TEditStrParFormWithForbidden& dialog) {
            replaceEntry(dialog, "A*");
            clickOk(dialog);
            QTest::keyClick(dialog.ParamAdjStrEdit, Qt::Key_Backspace);
            TypeText(dialog.ParamAdjStrEdit, "b");
            clickOk(dialog);
        });
        QVERIFY(!seen_.stayedOpen);
        QCOMPARE(MessageBox::takeShown().size(), 1);
        QCOMPARE(name, std::string("AB     "));
    }

    void theForbiddenSetHasItsThirtyOneCharacters() {
        QCOMPARE(ConfigNameForbiddenChars().size(), 31);
        QCOMPARE(ConfigNameForbiddenChars(), QString("~!@#$%^&*()\"№;%:?*[]{}<>\\'/.,|="));
        rename("DEF_EMAT", 8, clickOk);
        rename("DEF_EMAT", 8, clickOk); // a second run sets the set anew
        QCOMPARE(dialog_->ForbiddenChars, ConfigNameForbiddenChars());
    }

    void aBlankNameIsRefusedAndTheOldNameKept() {
        const std::string name = rename("DEF_EMAT", 8, [](TEditStrParFormWithForbidden& dialog) {
            replaceEntry(dialog, "   ");
            clickOk(dialog);
        });
        QVERIFY(!seen_.stayedOpen);
        QCOMPARE(name, std::string("DEF_EMAT"));
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Kind::Error);
        QCOMPARE(shown[0].caption, QString("Ошибка ввода"));
        QCOMPARE(shown[0].text, QString("Имя конфигурации не должно быть пустым!"));
        QCOMPARE(shown[0].parent, &mainWindow_);
    }

    void otherClosesKeepTheOldName_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("window closed") << 2;
    }

    void otherClosesKeepTheOldName() {
        QFETCH(int, how);
        const std::string name = rename("DEF_EMAT", 8, [how](TEditStrParFormWithForbidden& dialog) {
            replaceEntry(dialog, "other");
            if (how == 0) {
                QTest::mouseClick(dialog.BitBtn2, Qt::LeftButton);
            } else if (how == 1) {
                QTest::keyClick(dialog.ParamAdjStrEdit, Qt::Key_Escape);
            } else {
                dialog.close();
            }
        });
        QVERIFY(!seen_.stayedOpen);
        QCOMPARE(name, std::string("DEF_EMAT"));
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void placementFollowsThePointerAndStaysOnScreen_data() {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QPoint>("expected"); // the frame's top-left; (-1,-1) = at the edge
        QTest::newRow("middle") << QPoint(400, 300) << QPoint(376, 222);
        QTest::newRow("top-left corner") << QPoint(5, 5) << QPoint(0, 0);
        QTest::newRow("bottom-right corner") << QPoint(-1, -1) << QPoint(-1, -1);
    }

    void placementFollowsThePointerAndStaysOnScreen() {
        QFETCH(QPoint, pointer);
        QFETCH(QPoint, expected);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        if (pointer == QPoint(-1, -1)) {
            pointer = screen.bottomRight() - QPoint(2, 2);
        }
        rename("DEF_EMAT", 8, clickOk, pointer);
        QVERIFY(screen.contains(seen_.frame));
        if (expected == QPoint(-1, -1)) {
            QCOMPARE(seen_.frame.bottomRight(), screen.bottomRight());
        } else {
            QCOMPARE(seen_.frame.topLeft(), expected);
        }
    }

    void placementIsComputedFromTheLayout() {
        const QRect area(0, 0, 1000, 800);
        QCOMPARE(ConfigNameDialogPosition(*dialog_, QPoint(500, 400), area), QPoint(476, 322));
        QCOMPARE(ConfigNameDialogPosition(*dialog_, QPoint(10, 790), area),
                 QPoint(0, 800 - dialog_->frameGeometry().height()));
        QCOMPARE(ConfigNameDialogPosition(*dialog_, QPoint(990, 20), area),
                 QPoint(1000 - dialog_->frameGeometry().width(), 0));
        // On a second screen to the right of the first.
        const QRect second(1000, 0, 800, 600);
        QCOMPARE(ConfigNameDialogPosition(*dialog_, QPoint(1010, 300), second), QPoint(1000, 222));
    }
};

QTEST_MAIN(InputConfigNameTest)
#include "InputConfigNameTest.moc"
