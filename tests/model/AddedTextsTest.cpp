/*
 * Checks the table of added texts, the filling of its markers and the worded count of differing
 * records. The helpers ru and en fetch an entry as a string, ru by leaving out the language and en
 * by naming English. AddedText supplies patterns, FillIn puts values into them, and
 * CompareDifferCountText picks a wording by count.
 */
#include "model/AddedTexts.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

std::string ru(TAddedText text) {
    return std::string(AddedText(text));
}
std::string en(TAddedText text) {
    return std::string(AddedText(text, TLanguage::English));
}

TEST(AddedTextsTest, RussianIsTheDefaultColumnAndEveryEntryHasBoth) {
    EXPECT_EQ(ru(CompareWithGaugeName), "Сравнить с прибором");
    EXPECT_EQ(en(CompareWithGaugeName), "Compare with the gauge");
    EXPECT_EQ(ru(CloseUnsentQuestion),
              "Изменения не отправлены в прибор и не сохранены в файл. Закрыть программу?");
    EXPECT_EQ(en(CloseUnsentQuestion),
              "Changes were sent neither to the gauge nor to a file. Close the program?");
    // Runs over the numbers below AddedTextCount, so an entry added before it is checked without a
    // change here. Equal columns would mean that a text was left untranslated.
    for (std::size_t n = 0; n < AddedTextCount; ++n) {
        const auto text = static_cast<TAddedText>(n);
        EXPECT_FALSE(en(text).empty()) << n;
        EXPECT_FALSE(ru(text).empty()) << n;
        EXPECT_NE(en(text), ru(text)) << n;
    }
    // AddedTextCount is one past the last entry, the first number that must be refused.
    EXPECT_THROW(AddedText(AddedTextCount), std::out_of_range);
}

TEST(AddedTextsTest, FillInPutsEachValueAtItsMarker) {
    EXPECT_EQ(FillIn(AddedText(BackupFailedText, TLanguage::English),
                     {"/home/op/backups", "Permission denied"}),
              "The gauge's table could not be saved in the backups folder /home/op/backups: "
              "Permission denied. Nothing was sent to the gauge.");
    // Values are chosen by the marker's number, not by its place in the text.
    EXPECT_EQ(FillIn("%2 before %1", {"a", "b"}), "b before a");
    // A value is put in as it is, even one that looks like a marker; a marker
    // without a value and a lone percent sign stay.
    EXPECT_EQ(FillIn("%1 and %2", {"%2"}), "%2 and %2");
    EXPECT_EQ(FillIn("100% of %1%", {"x"}), "100% of x%");
}

// The last digits decide: 1 and 21 take the singular, 2, 4 and 22 the form for a few, and 5, 20
// and 60 the form for many. Counts 11, 12 and 14 take the many form despite their last digit. The
// verb is singular only with the first form.
TEST(AddedTextsTest, TheDifferCountTakesTheRussianPluralForms) {
    struct Case {
        std::size_t count;
        const char* russian;
    };
    for (const Case& c : {Case{1, "1 запись отличается от таблицы прибора"},
                          Case{2, "2 записи отличаются от таблицы прибора"},
                          Case{4, "4 записи отличаются от таблицы прибора"},
                          Case{5, "5 записей отличаются от таблицы прибора"},
                          Case{11, "11 записей отличаются от таблицы прибора"},
                          Case{12, "12 записей отличаются от таблицы прибора"},
                          Case{14, "14 записей отличаются от таблицы прибора"},
                          Case{20, "20 записей отличаются от таблицы прибора"},
                          Case{21, "21 запись отличается от таблицы прибора"},
                          Case{22, "22 записи отличаются от таблицы прибора"},
                          Case{60, "60 записей отличаются от таблицы прибора"}}) {
        EXPECT_EQ(CompareDifferCountText(c.count), c.russian) << c.count;
    }
    EXPECT_EQ(CompareDifferCountText(1, TLanguage::English),
              "1 record differs from the gauge's table");
    EXPECT_EQ(CompareDifferCountText(2, TLanguage::English),
              "2 records differ from the gauge's table");
    // English has no such rule: 21 is plural, although Russian treats it like 1.
    EXPECT_EQ(CompareDifferCountText(21, TLanguage::English),
              "21 records differ from the gauge's table");
}

} // namespace
