#include "cli/TerminalText.h"
#include "cli/Json.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct EscapeCase {
    std::string name;
    std::string text;
    std::string shown;
};

// U+0080..U+009F, each as UTF-8 and each shown byte for byte.
std::vector<EscapeCase> c1Controls() {
    std::vector<EscapeCase> cases;
    for (unsigned code = 0x80; code <= 0x9F; ++code) {
        char name[16];
        std::snprintf(name, sizeof name, "U%04X", code);
        char shown[16];
        std::snprintf(shown, sizeof shown, "a\\xC2\\x%02Xb", code);
        cases.push_back({name, std::string("a\xC2") + static_cast<char>(code) + "b", shown});
    }
    return cases;
}

std::vector<EscapeCase> escapeCases() {
    std::vector<EscapeCase> cases{
        {"Ascii", "tables/metals.mcf", "tables/metals.mcf"},
        {"Cyrillic", "Сталь/Настройки.mcf", "Сталь/Настройки.mcf"},
        {"Greek", "Ελληνικά.ecf", "Ελληνικά.ecf"},
        {"Emoji", "probe \xF0\x9F\x98\x80.ecf", "probe \xF0\x9F\x98\x80.ecf"},
        {"NoBreakSpaceAndLastCharacter", "\xC2\xA0\xF4\x8F\xBF\xBF", "\xC2\xA0\xF4\x8F\xBF\xBF"},
        {"Escape", "a\x1B[2Jb", "a\\x1B[2Jb"},
        {"LineBreaks", "a\r\nb", "a\\x0D\\x0Ab"},
        {"Nul", std::string("a\0b", 3), "a\\x00b"},
        {"Delete", "a\x7F", "a\\x7F"},
        {"RawCsi",
         "a\x9B"
         "31mb",
         "a\\x9B31mb"},
        {"RawFfFe",
         "\xFF\xFE"
         "name.ecf",
         "\\xFF\\xFEname.ecf"},
        {"RightToLeftOverride", "evil\xE2\x80\xAEgpj.exe", "evil\\xE2\\x80\\xAEgpj.exe"},
        {"LeftToRightMark", "a\xE2\x80\x8E", "a\\xE2\\x80\\x8E"},
        {"RightToLeftMark", "a\xE2\x80\x8F", "a\\xE2\\x80\\x8F"},
        {"LeftToRightEmbedding", "a\xE2\x80\xAA", "a\\xE2\\x80\\xAA"},
        {"PopDirectionalIsolate", "a\xE2\x81\xA9", "a\\xE2\\x81\\xA9"},
        {"FirstStrongIsolate", "a\xE2\x81\xA8", "a\\xE2\\x81\\xA8"},
        {"LeftToRightIsolate", "a\xE2\x81\xA6", "a\\xE2\\x81\\xA6"},
        {"ArabicLetterMark", "a\xD8\x9C", "a\\xD8\\x9C"},
        {"BesideTheControls", "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5",
         "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5"}, // U+200D, U+202F, U+2065
        {"Overlong", "\xC0\xAF", "\\xC0\\xAF"},
        {"OverlongThreeBytes", "\xE0\x80\xAF", "\\xE0\\x80\\xAF"},
        {"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"PastTheLastCharacter", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"CutShort", "a\xE2\x80", "a\\xE2\\x80"},
        {"CutBeforeAnother", "\xD0\xD0\x9F", "\\xD0\xD0\x9F"}, // then a whole П
        {"StrayContinuation",
         "\x80"
         "a",
         "\\x80a"},
    };
    for (EscapeCase& c : c1Controls()) {
        cases.push_back(std::move(c));
    }
    return cases;
}

class TerminalSafeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(TerminalSafeTest, EscapesEveryControlAndEveryByteThatIsNotUtf8) {
    const EscapeCase& c = GetParam();
    const std::string shown = TerminalSafe(c.text);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(TerminalSafe(shown), shown) << "escaping again changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Texts, TerminalSafeTest, testing::ValuesIn(escapeCases()),
                         [](const testing::TestParamInfo<EscapeCase>& row) {
                             return row.param.name;
                         });

// JSON has escapes of its own: a listing in JSON escapes the same controls
// as JSON does, and stays JSON.
TEST(TerminalSafeTest, JsonStringsEscapeTheSameControls) {
    EXPECT_EQ(JsonString("a\xC2\x9B"
                         "b\xC2\x80\xC2\x9F"),
              "\"a\\u009bb\\u0080\\u009f\"");
    EXPECT_EQ(JsonString("evil\xE2\x80\xAEgpj\xE2\x81\xA6"), "\"evil\\u202egpj\\u2066\"");
    EXPECT_EQ(JsonString("Сталь \xF0\x9F\x98\x80"), "\"Сталь \xF0\x9F\x98\x80\"");
}

} // namespace
