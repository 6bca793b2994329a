#include "app/InputConfigName.h"
#include "app/Cp1251QString.h"
#include "app/EditStringParameterWithForbiddenUnit.h"
#include "app/MessageBox.h"
#include "model/StringsConst.h"
#include "tests/app/GuiTestSupport.h"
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
#include <memory>
#include <stdexcept>
#include <string>

namespace {

QString message(std::size_t number) {
    return QString::fromUtf8(Message(number).data(), Message(number).size());
}

// UTF-8 text as the Windows-1251 bytes that records hold.
std::string cp1251(const QString& text) {
    const auto bytes = QStringToCp1251(text);
    if (!bytes) {
        throw std::invalid_argument("test text does not fit Windows-1251");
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
    QString selected;
    QRect frame;
    bool stayedOpen = false; // still open after the operator's last act
};

using Act = std::function<void(TEditStrParFormWithForbidden&)>;

void replaceEntry(TEditStrParFormWithForbidden& dialog, const QString& typed) {
    QTest::mouseClick(dialog.ParamAdjStrEdit, Qt::LeftButton);
    QTest::keyClick(dialog.ParamAdjStrEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(dialog.ParamAdjStrEdit, Qt::Key_Delete);
    TypeText(dialog.ParamAdjStrEdit, typed);
}

void clickOk(TEditStrParFormWithForbidden& dialog) {
    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
}

// The name dialog over a main window, with boxes recorded, never shown.
class InputConfigNameTest : public testing::Test {
protected:
    void SetUp() override {
        MessageBox::setTestMode(true);
        mainWindow_.setGeometry(100, 100, 472, 451);
        dialog_ = std::make_unique<TEditStrParFormWithForbidden>(&mainWindow_);
    }

    void TearDown() override {
        dialog_.reset();
        MessageBox::setTestMode(false);
    }

    // Runs the dialog for `oldName` and lets `act` work it from inside its
    // modal run. A dialog still open after `act` is cancelled, so a refused
    // name never leaves the test waiting.
    std::string rename(const std::string& oldName, int size, const Act& act,
                       QPoint pointer = QPoint(400, 300)) {
        seen_ = {};
        TEditStrParFormWithForbidden& dialog = *dialog_;
        QTimer::singleShot(0, &dialog, [this, &dialog, act] {
            seen_.caption = dialog.windowTitle();
            seen_.label = dialog.ParamNameLabel->text();
            seen_.entry = dialog.ParamAdjStrEdit->text();
            seen_.mask = dialog.EditMask();
            seen_.focus = dialog.focusWidget();
            seen_.selected = dialog.ParamAdjStrEdit->selectedText();
            seen_.frame = dialog.frameGeometry();
            act(dialog);
            if (dialog.isVisible()) {
                seen_.stayedOpen = true;
                dialog.reject();
            }
        });
        return InputConfigName(dialog, oldName, size, message(5), pointer);
    }

    QWidget mainWindow_;
    std::unique_ptr<TEditStrParFormWithForbidden> dialog_;
    Seen seen_;
};

template <typename Row>
class InputConfigNameRowTest : public InputConfigNameTest,
                               public testing::WithParamInterface<Row> {};

TEST_F(InputConfigNameTest, TheDefaultNameOpensCutAndIsStoredAsShown) {
    const std::string name = rename("DEF_EMAT", 8, clickOk);
    EXPECT_EQ(seen_.caption, QString("Введите новое имя конфигурации"));
    EXPECT_EQ(seen_.label, QString("Тип"));
    EXPECT_EQ(seen_.entry, QString("DEF_EMA"));
    EXPECT_EQ(seen_.mask, QString(">ccccccc"));
    EXPECT_FALSE(seen_.stayedOpen);
    EXPECT_EQ(name, std::string("DEF_EMA"));
    EXPECT_TRUE(MessageBox::takeShown().isEmpty());
}

// The dialog opens in its field with the name selected: typing replaces it,
// by keys alone, and Esc cancels.
TEST_F(InputConfigNameTest, TypingReplacesTheNameAtOnceAndEscCancels) {
    const std::string typed = rename("DEF_EMAT", 8, [](TEditStrParFormWithForbidden& dialog) {
        TypeText(dialog.ParamAdjStrEdit, "ALU");
        QTest::keyClick(dialog.ParamAdjStrEdit, Qt::Key_Return);
    });
    EXPECT_EQ(seen_.focus, dialog_->ParamAdjStrEdit);
    EXPECT_EQ(seen_.selected, QString("DEF_EMA"));
    EXPECT_EQ(typed, std::string("ALU    ")) << "padded to its places";
    const std::string kept = rename("DEF_EMAT", 8, [](TEditStrParFormWithForbidden& dialog) {
        TypeText(dialog.ParamAdjStrEdit, "ALU");
        QTest::keyClick(dialog.ParamAdjStrEdit, Qt::Key_Escape);
    });
    EXPECT_FALSE(seen_.stayedOpen);
    EXPECT_EQ(seen_.focus, dialog_->ParamAdjStrEdit);
    EXPECT_EQ(kept, std::string("DEF_EMAT")) << "Cancel keeps the old name";
    EXPECT_TRUE(MessageBox::takeShown().isEmpty());
}

struct TypedRow {
    const char* name;
    QByteArray oldName; // UTF-8, stored as Windows-1251
    int size;
    QString typed;
    QString shown;
    QByteArray stored; // UTF-8 of the bytes returned
};

using TypedNameTest = InputConfigNameRowTest<TypedRow>;

TEST_P(TypedNameTest, TypedNames) {
    const TypedRow& row = GetParam();
    QString entry;
    const QString typed = row.typed;
    const std::string name = rename(cp1251(QString::fromUtf8(row.oldName)), row.size,
                                    [&entry, typed](TEditStrParFormWithForbidden& dialog) {
                                        replaceEntry(dialog, typed);
                                        entry = dialog.ParamAdjStrEdit->text();
                                        clickOk(dialog);
                                    });
    EXPECT_EQ(entry, row.shown);
    EXPECT_FALSE(seen_.stayedOpen);
    EXPECT_EQ(name, cp1251(QString::fromUtf8(row.stored)));
    EXPECT_EQ(name.size(), std::size_t(row.size - 1));
}

INSTANTIATE_TEST_SUITE_P(Rows, TypedNameTest,
                         testing::Values(TypedRow{"abc", "DEF_EMAT", 8, "abc", "ABC", "ABC    "},
                                         TypedRow{"inner space kept", "DEF_EMAT", 8, "a b", "A B",
                                                  "A B    "},
                                         TypedRow{"cyrillic upper, yo made plain", "DEF_MAT", 10,
                                                  "ёлка", "ЁЛКА", "еЛКА     "},
                                         TypedRow{"material name fills nine", "DEF_MAT", 10,
                                                  "aluminium1", "ALUMINIUM", "ALUMINIUM"},
                                         TypedRow{"euro sign fits", "X", 8, "€5", "€5", "€5     "}),
                         RowName());

TEST_F(InputConfigNameTest, EnterInTheEntryPressesOk) {
    const std::string name = rename("DEF_EMAT", 8, [](TEditStrParFormWithForbidden& dialog) {
        replaceEntry(dialog, "probe");
        QTest::keyClick(dialog.ParamAdjStrEdit, Qt::Key_Return);
    });
    EXPECT_FALSE(seen_.stayedOpen);
    EXPECT_EQ(name, std::string("PROBE  "));
}

struct OldNameRow {
    const char* name;
    QByteArray oldName;
    QString shown;
    QByteArray stored;
};

using OldNameTest = InputConfigNameRowTest<OldNameRow>;

TEST_P(OldNameTest, OldNamesOpenInUpperCase) {
    const OldNameRow& row = GetParam();
    const std::string name = rename(cp1251(QString::fromUtf8(row.oldName)), 10, clickOk);
    EXPECT_EQ(seen_.entry, row.shown);
    EXPECT_EQ(name, cp1251(QString::fromUtf8(row.stored)));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OldNameTest,
    testing::Values(OldNameRow{"latin", "steel", "STEEL", "STEEL    "},
                    OldNameRow{"cyrillic with yo", "ёмкость", "ЁМКОСТЬ", "еМКОСТЬ  "},
                    OldNameRow{"inner and trailing blanks", "a b      ", "A B", "A B      "}),
    RowName());

// A refused name's box text: the message-table entries around the characters.
struct RefusedRow {
    const char* name;
    QString typed;
    QString found;
    std::size_t before; // 35 and 36 for one character, 37 and 38 for more
};

QString refusalText(const RefusedRow& row) {
    return message(row.before) + " \"" + row.found + "\" " + message(row.before + 1);
}

using RefusedNameTest = InputConfigNameRowTest<RefusedRow>;

TEST_P(RefusedNameTest, RefusedNames) {
    const QString typed = GetParam().typed;
    QString entryAfterRefusal;
    const std::string name =
        rename("DEF_EMAT", 8, [&entryAfterRefusal, typed](TEditStrParFormWithForbidden& dialog) {
            replaceEntry(dialog, typed);
            clickOk(dialog);
            entryAfterRefusal = dialog.ParamAdjStrEdit->text();
        });
    EXPECT_TRUE(seen_.stayedOpen);
    EXPECT_EQ(entryAfterRefusal, typed);
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, MessageBox::Kind::Error);
    EXPECT_EQ(shown[0].caption, message(39));
    EXPECT_EQ(shown[0].text, refusalText(GetParam()));
    EXPECT_EQ(shown[0].parent, dialog_.get());
    EXPECT_EQ(name, std::string("DEF_EMAT")); // cancelled afterwards
}

INSTANTIATE_TEST_SUITE_P(Rows, RefusedNameTest,
                         testing::Values(RefusedRow{"two asterisks", "A*B*", "**", 37},
                                         RefusedRow{"numero sign", "NO№1", "№", 35},
                                         RefusedRow{"two different", "A.B/C", "./", 37},
                                         RefusedRow{"latin a with macron", "BĀLS", "Ā", 35},
                                         RefusedRow{"CJK", "中", "中", 35}),
                         RowName());

// A name pasted with control characters is refused by their pictures,
// never saved cut short at a NUL or split by a line break.
using PastedNameTest = InputConfigNameRowTest<RefusedRow>;

TEST_P(PastedNameTest, PastedControlCharactersAreRefused) {
    const QString pasted = GetParam().typed;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(pasted);
    if (clipboard->text() != pasted) {
        GTEST_SKIP() << "the platform's clipboard does not keep the text as it is";
    }
    QString entryAfterRefusal;
    const std::string name =
        rename("DEF_EMAT", 8, [&entryAfterRefusal](TEditStrParFormWithForbidden& dialog) {
            replaceEntry(dialog, "");
            QTest::keyClick(dialog.ParamAdjStrEdit, Qt::Key_V, Qt::ControlModifier);
            entryAfterRefusal = dialog.ParamAdjStrEdit->text();
            clickOk(dialog);
        });
    EXPECT_EQ(entryAfterRefusal, pasted.toUpper());
    EXPECT_TRUE(seen_.stayedOpen);
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, refusalText(GetParam()));
    EXPECT_EQ(name, std::string("DEF_EMAT"));
}

INSTANTIATE_TEST_SUITE_P(Rows, PastedNameTest,
                         testing::Values(RefusedRow{"tab", "AB\tCD", "␉", 35},
                                         RefusedRow{"^A and a line feed", "A\x01\nB", "␁␊", 37},
                                         RefusedRow{"NUL", QString("AB") + QChar(0) + "CD", "␀",
                                                    35}),
                         RowName());

TEST_F(InputConfigNameTest, OneFoundTextHasTwoSpacesAfterTheColon) {
    rename("DEF_EMAT", 8, [](TEditStrParFormWithForbidden& dialog) {
        replaceEntry(dialog, "№");
        clickOk(dialog);
    });
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text,
              QString("Найден запрещенный символ:  \"№\" . Пожайлуйста исправьте его на "
                      "допустимый!"));
}

TEST_F(InputConfigNameTest, ACorrectedNameIsTakenAfterARefusal) {
    const std::string name = rename("DEF_EMAT", 8, [](TEditStrParFormWithForbidden& dialog) {
        replaceEntry(dialog, "A*");
        clickOk(dialog);
        QTest::keyClick(dialog.ParamAdjStrEdit, Qt::Key_Backspace);
        TypeText(dialog.ParamAdjStrEdit, "b");
        clickOk(dialog);
    });
    EXPECT_FALSE(seen_.stayedOpen);
    EXPECT_EQ(MessageBox::takeShown().size(), 1);
    EXPECT_EQ(name, std::string("AB     "));
}

TEST_F(InputConfigNameTest, TheForbiddenSetHasItsThirtyOneCharacters) {
    EXPECT_EQ(ConfigNameForbiddenChars().size(), 31);
    EXPECT_EQ(ConfigNameForbiddenChars(), QString("~!@#$%^&*()\"№;%:?*[]{}<>\\'/.,|="));
    rename("DEF_EMAT", 8, clickOk);
    rename("DEF_EMAT", 8, clickOk); // a second run sets the set anew
    EXPECT_EQ(dialog_->ForbiddenChars, ConfigNameForbiddenChars());
}

TEST_F(InputConfigNameTest, ABlankNameIsRefusedAndTheOldNameKept) {
    const std::string name = rename("DEF_EMAT", 8, [](TEditStrParFormWithForbidden& dialog) {
        replaceEntry(dialog, "   ");
        clickOk(dialog);
    });
    EXPECT_FALSE(seen_.stayedOpen);
    EXPECT_EQ(name, std::string("DEF_EMAT"));
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, MessageBox::Kind::Error);
    EXPECT_EQ(shown[0].caption, QString("Ошибка ввода"));
    EXPECT_EQ(shown[0].text, QString("Имя конфигурации не должно быть пустым!"));
    EXPECT_EQ(shown[0].parent, &mainWindow_);
}

struct CloseRow {
    const char* name;
    int how; // 0 Cancel, 1 Escape, 2 the window closed
};

using OtherCloseTest = InputConfigNameRowTest<CloseRow>;

TEST_P(OtherCloseTest, OtherClosesKeepTheOldName) {
    const int how = GetParam().how;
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
    EXPECT_FALSE(seen_.stayedOpen);
    EXPECT_EQ(name, std::string("DEF_EMAT"));
    EXPECT_TRUE(MessageBox::takeShown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Rows, OtherCloseTest,
                         testing::Values(CloseRow{"Cancel", 0}, CloseRow{"Escape", 1},
                                         CloseRow{"window closed", 2}),
                         RowName());

struct PlacementRow {
    const char* name;
    QPoint pointer;
    QPoint expected; // the frame's top-left; (-1,-1) = at the edge
};

using PlacementTest = InputConfigNameRowTest<PlacementRow>;

TEST_P(PlacementTest, PlacementFollowsThePointerAndStaysOnScreen) {
    QPoint pointer = GetParam().pointer;
    const QPoint expected = GetParam().expected;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (pointer == QPoint(-1, -1)) {
        pointer = screen.bottomRight() - QPoint(2, 2);
    }
    rename("DEF_EMAT", 8, clickOk, pointer);
    EXPECT_TRUE(screen.contains(seen_.frame));
    if (expected == QPoint(-1, -1)) {
        EXPECT_EQ(seen_.frame.bottomRight(), screen.bottomRight());
    } else {
        EXPECT_EQ(seen_.frame.topLeft(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PlacementTest,
    testing::Values(PlacementRow{"middle", QPoint(400, 300), QPoint(376, 222)},
                    PlacementRow{"top-left corner", QPoint(5, 5), QPoint(0, 0)},
                    PlacementRow{"bottom-right corner", QPoint(-1, -1), QPoint(-1, -1)}),
    RowName());

TEST_F(InputConfigNameTest, PlacementIsComputedFromTheLayout) {
    const QRect area(0, 0, 1000, 800);
    EXPECT_EQ(ConfigNameDialogPosition(*dialog_, QPoint(500, 400), area), QPoint(476, 322));
    EXPECT_EQ(ConfigNameDialogPosition(*dialog_, QPoint(10, 790), area),
              QPoint(0, 800 - dialog_->frameGeometry().height()));
    EXPECT_EQ(ConfigNameDialogPosition(*dialog_, QPoint(990, 20), area),
              QPoint(1000 - dialog_->frameGeometry().width(), 0));
    // On a second screen to the right of the first.
    const QRect second(1000, 0, 800, 600);
    EXPECT_EQ(ConfigNameDialogPosition(*dialog_, QPoint(1010, 300), second), QPoint(1000, 222));
}

} // namespace
