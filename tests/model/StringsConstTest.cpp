/*
 * Checks the table of 48 messages in Russian and English by index, with Russian as the default
 * language, and the spacing that callers rely on when they join entries into one sentence.
 */
#include "model/StringsConst.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Passes no language, so these checks also cover the default argument.
std::string ru(std::size_t n) {
    return std::string(Message(n));
}
std::string en(std::size_t n) {
    return std::string(Message(n, TLanguage::English));
}

TEST(MessageTableTest, RussianIsTheDefaultColumn) {
    EXPECT_EQ(MessageTable.size(), 48u);
    EXPECT_EQ(ru(0), "Менеджер ЭМАП и материалов");
    EXPECT_EQ(en(0), "EMAT & Materials Manager");
    EXPECT_EQ(ru(47), "Считывание Материалов...");
    EXPECT_EQ(en(47), "Receiving Materials...");
    // Indexes run from 0 to 47; the first one past the end throws.
    EXPECT_THROW(Message(48), std::out_of_range);
}

TEST(MessageTableTest, JoinedTextsKeepTheirSpaces) {
    // A range error text: one space after the exclamation mark, none after the colon.
    EXPECT_EQ(ru(13) + ru(32) + "0.44...0.74 !",
              "Ошибка ввода параметра: задрежка в ЭМАП! Допустимые значения:0.44...0.74 !");
    EXPECT_EQ(en(13) + en(32) + "0.44...0.74 !",
              "Error on input EMAT delay! Allowed range:0.44...0.74 !");
    // The forbidden-character message: two spaces before the quoted character.
    EXPECT_EQ(ru(35) + " " + "\"#\"" + " " + ru(36),
              "Найден запрещенный символ:  \"#\" . Пожайлуйста исправьте его на допустимый!");
    // A value is put between entries 37 and 38, so the space before it belongs to 37 and the full
    // stop after it to 38.
    EXPECT_EQ(ru(37).back(), ' ');
    EXPECT_EQ(ru(38).substr(0, 2), ". ");
}

TEST(MessageTableTest, TheSystemsOwnSpellingsStand) {
    EXPECT_EQ(en(3), "Config name cant't be blank!");
    EXPECT_EQ(ru(13), "Ошибка ввода параметра: задрежка в ЭМАП!");
    EXPECT_EQ(ru(36), ". Пожайлуйста исправьте его на допустимый!");
    // Entries 4 and 39 hold the same text in both languages, so a change to one must be made to
    // the other.
    EXPECT_EQ(ru(4), ru(39));
    EXPECT_EQ(en(4), en(39));
    EXPECT_EQ(ru(31), "прибор не подключен");
}

} // namespace
