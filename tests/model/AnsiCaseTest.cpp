/*
 * Checks upper and lower casing of Windows-1251 bytes, one character at a time and for whole
 * strings. The tests take in turn the letters in regular rows, the Cyrillic letters placed
 * irregularly, and bytes that must pass unchanged.
 */
#include "model/AnsiCase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Windows-1251 upper/lower pairs.
struct Pair {
    unsigned char upper, lower;
};

TEST(AnsiCaseTest, LatinAndRussianLetters) {
    EXPECT_EQ(AnsiUpperCase("def_emat 7/"), "DEF_EMAT 7/");
    EXPECT_EQ(AnsiLowerCase("DEF_EMAT 7/"), "def_emat 7/");
    for (int i = 0; i < 32; ++i) { // а..я and А..Я
        // The rows lie 0x20 apart, so 0xE0 becomes 0xC0. The result is cast to unsigned char
        // because a signed char would compare as a negative number.
        EXPECT_EQ(static_cast<unsigned char>(AnsiUpperChar(static_cast<char>(0xE0 + i))), 0xC0 + i);
        EXPECT_EQ(static_cast<unsigned char>(AnsiLowerChar(static_cast<char>(0xC0 + i))), 0xE0 + i);
    }
    // "Сталь" ↔ "СТАЛЬ"
    EXPECT_EQ(AnsiUpperCase("\xD1\xF2\xE0\xEB\xFC"), "\xD1\xD2\xC0\xCB\xDC");
    EXPECT_EQ(AnsiLowerCase("\xD1\xD2\xC0\xCB\xDC"), "\xF1\xF2\xE0\xEB\xFC");
}

TEST(AnsiCaseTest, TheOtherCyrillicLettersOfTheCodePage) {
    // These pairs share no fixed distance: 0xB8 and 0xA8 are 0x10 apart, 0xA2 and 0xA1 only 1, so
    // one offset cannot serve them all.
    for (const Pair p : {Pair{0xA8, 0xB8}, Pair{0x80, 0x90}, Pair{0x81, 0x83}, Pair{0x8A, 0x9A},
                         Pair{0x8C, 0x9C}, Pair{0x8D, 0x9D}, Pair{0x8E, 0x9E}, Pair{0x8F, 0x9F},
                         Pair{0xA1, 0xA2}, Pair{0xA3, 0xBC}, Pair{0xA5, 0xB4}, Pair{0xAA, 0xBA},
                         Pair{0xAF, 0xBF}, Pair{0xB2, 0xB3}, Pair{0xBD, 0xBE}}) {
        EXPECT_EQ(static_cast<unsigned char>(AnsiUpperChar(static_cast<char>(p.lower))), p.upper)
            << int(p.lower);
        EXPECT_EQ(static_cast<unsigned char>(AnsiLowerChar(static_cast<char>(p.upper))), p.lower)
            << int(p.upper);
        // A letter that is already a capital must stay.
        EXPECT_EQ(static_cast<unsigned char>(AnsiUpperChar(static_cast<char>(p.upper))), p.upper);
    }
}

TEST(AnsiCaseTest, NonLettersStayAsTheyAre) {
    using namespace std::string_literals;
    // NUL, digits, punctuation, the numero sign, the micro sign (its capital is not in the
    // code page), the undefined byte 0x98 and the non-breaking space.
    const std::string others = "\0 09/_*\xB9\xB5\x98\xA0\xAB\xBB"s;
    EXPECT_EQ(AnsiUpperCase(others), others);
    EXPECT_EQ(AnsiLowerCase(others), others);
}

} // namespace
