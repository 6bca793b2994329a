/*
 * Checks the conversion between UTF-8 and code page 1251 both ways, and the model's upper and
 * lower case functions against the system's. A conversion returns its text together with an ok
 * flag and an error, and the tests for bad input look in the error for the character or the
 * reason. The case test takes a longer path: a byte becomes UTF-8, then one wide character, gets
 * its case from the system and returns through UTF-8 to the byte that AnsiUpperCase or
 * AnsiLowerCase must give.
 */
#include "platform/Cp1251Text.h"
#include "model/AnsiCase.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

TEST(Cp1251TextTest, RussianNamesBothWays) {
    const std::string cp1251 = "\xD1\xD2\xC0\xCB\xDC \xB8\xA8\xB9"; // "СТАЛЬ ёЁ№"
    const auto utf8 = platform::Cp1251ToUtf8(cp1251);
    ASSERT_TRUE(utf8.ok) << utf8.error;
    EXPECT_EQ(utf8.text, "СТАЛЬ ёЁ№");
    const auto back = platform::Utf8ToCp1251(utf8.text);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.text, cp1251);
}

TEST(Cp1251TextTest, EveryDefinedByteRoundTrips) {
    for (int byte = 0; byte < 256; ++byte) {
        // The count constructor makes a string of length one even for byte 0, which a C string
        // would turn into an empty one.
        const std::string one(1, static_cast<char>(byte));
        const auto utf8 = platform::Cp1251ToUtf8(one);
        if (byte == 0x98) {
            EXPECT_FALSE(utf8.ok);
            EXPECT_EQ(utf8.text, "\xEF\xBF\xBD");
            // The error names the byte in decimal: 0x98 is 9 * 16 + 8 = 152. The text still gets
            // U+FFFD, the bytes EF BF BD, in its place.
            EXPECT_NE(utf8.error.find("152"), std::string::npos) << utf8.error;
            continue;
        }
        ASSERT_TRUE(utf8.ok) << byte << ": " << utf8.error;
        const auto back = platform::Utf8ToCp1251(utf8.text);
        ASSERT_TRUE(back.ok) << byte << ": " << back.error;
        EXPECT_EQ(back.text, one) << byte;
    }
}

TEST(Cp1251TextTest, ACharacterTheCodePageCannotHoldIsReportedNotReplaced) {
    const auto result = platform::Utf8ToCp1251("STAHLω9");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("\"ω\""), std::string::npos) << result.error;
    // Positions count from 1: the five letters of STAHL come first, so ω is at 6.
    EXPECT_NE(result.error.find("position 6"), std::string::npos) << result.error;
    EXPECT_EQ(result.text.find('?'), std::string::npos);

    const auto chinese = platform::Utf8ToCp1251("钢");
    EXPECT_FALSE(chinese.ok);

    // U+0098, the control character Windows maps the undefined byte 0x98 to.
    const auto control = platform::Utf8ToCp1251("A\xC2\x98");
    EXPECT_FALSE(control.ok);
    // What came before the refused character stays in the text.
    EXPECT_EQ(control.text, "A");

    // The byte FF occurs nowhere in UTF-8, so the error must be about the encoding, not about a
    // character the code page lacks.
    const auto broken = platform::Utf8ToCp1251("AB\xFF");
    EXPECT_FALSE(broken.ok);
    EXPECT_NE(broken.error.find("not UTF-8"), std::string::npos) << broken.error;
}

// The model's case table agrees with the system's Unicode case mapping for
// every byte of the code page.
TEST(Cp1251TextTest, TheModelsCaseTableAgreesWithTheSystem) {
#ifdef _WIN32
    // Windows' own case mapping, the same in every locale.
    const auto mapped = [](wchar_t c, DWORD how) {
        // Starting from c leaves the character unchanged should the call fail.
        wchar_t out = c;
        LCMapStringEx(LOCALE_NAME_INVARIANT, how, &c, 1, &out, 1, nullptr, nullptr, 0);
        return out;
    };
    // These two take the names and the arguments of the POSIX functions, so that the loop below
    // serves both systems; the second argument is ignored here.
    const auto towupper_l = [&](wchar_t c, int) { return mapped(c, LCMAP_UPPERCASE); };
    const auto towlower_l = [&](wchar_t c, int) { return mapped(c, LCMAP_LOWERCASE); };
    const int utf8 = 0;
#else
    // A locale object of its own leaves the program's global locale alone.
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8 == static_cast<locale_t>(0)) {
        GTEST_SKIP() << "no C.UTF-8 locale on this system";
    }
#endif
    int letters = 0;
    for (int byte = 1; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        const auto text = platform::Cp1251ToUtf8(one);
        if (!text.ok) {
            continue;
        }
        wchar_t wide = 0;
        // Decode the UTF-8 character by hand to stay away from the global locale.
        const auto* p = reinterpret_cast<const unsigned char*>(text.text.data());
        if (p[0] < 0x80) {
            wide = p[0];
        } else if (p[0] < 0xE0) {
            // For example, byte 0xC0 is А, in UTF-8 D0 90: (0x10 << 6) | 0x10 = 0x410.
            wide = ((p[0] & 0x1F) << 6) | (p[1] & 0x3F);
        } else {
            // For example, № is E2 84 96: 0x2000 | 0x100 | 0x16 = 0x2116. No character of the code
            // page needs four bytes.
            wide = ((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        }
        const auto upper = static_cast<wchar_t>(towupper_l(wide, utf8));
        const auto lower = static_cast<wchar_t>(towlower_l(wide, utf8));
        auto encode = [](wchar_t c) {
            std::string s;
            if (c < 0x80) {
                s += static_cast<char>(c);
            } else if (c < 0x800) {
                s += static_cast<char>(0xC0 | (c >> 6));
                s += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                s += static_cast<char>(0xE0 | (c >> 12));
                s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                s += static_cast<char>(0x80 | (c & 0x3F));
            }
            return s;
        };
        const auto upperBytes = platform::Utf8ToCp1251(encode(upper));
        const auto lowerBytes = platform::Utf8ToCp1251(encode(lower));
        // A capital outside the code page (µ → Μ) leaves the byte as it is.
        const std::string expectedUpper = upperBytes.ok ? upperBytes.text : one;
        const std::string expectedLower = lowerBytes.ok ? lowerBytes.text : one;
        // An ASSERT here would return from the test at once and skip the freelocale after the
        // loop.
        EXPECT_EQ(AnsiUpperCase(one), expectedUpper) << "byte " << byte;
        EXPECT_EQ(AnsiLowerCase(one), expectedLower) << "byte " << byte;
        // The 52 ASCII letters alone cannot bring this count over the 100 asked for below.
        letters += upper != lower ? 1 : 0;
    }
#ifndef _WIN32
    freelocale(utf8);
#endif
    EXPECT_GT(letters, 100); // the system really knew the Cyrillic letters
}

} // namespace
