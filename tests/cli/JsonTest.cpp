#include "cli/Json.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>

namespace {

TEST(JsonTest, StringsEscapeWhatJsonRequires) {
    using namespace std::string_literals;
    EXPECT_EQ(JsonString("DEF_EMAT"), "\"DEF_EMAT\"");
    EXPECT_EQ(JsonString("AB  "), "\"AB  \"");
    EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(JsonString("A\0B\x1f"s), "\"A\\u0000B\\u001f\"");
    // DEL and the C1 controls act on a terminal as the C0 ones do.
    EXPECT_EQ(JsonString("A\x7F"
                         "B\xC2\x9B"),
              "\"A\\u007fB\\u009b\"");
    EXPECT_EQ(JsonString("СТАЛЬ"), "\"СТАЛЬ\"");
}

TEST(JsonTest, DoublesReadBackExactly) {
    EXPECT_EQ(JsonDouble(40), "40.0");
    EXPECT_EQ(JsonDouble(0.44), "0.44");
    EXPECT_EQ(JsonDouble(0.12751974317817014), "0.12751974317817014");
    for (const double value : {0.1, 1.0 / 3, 0.3935400963081862, 36.37, 1e-7, 123456.789}) {
        const std::string text = JsonDouble(value);
        double back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(back, value) << text;
    }
}

} // namespace
