#include "cli/Arguments.h"

#include <gtest/gtest.h>

namespace {

const OptionSpec accepted{{"--json", "--dry-run"}, {"--kind", "-o"}};

TEST(ArgumentsTest, FlagsValuesAndPositionals) {
    const auto parsed =
        ParseArguments({"a.ecf", "--json", "--kind", "emat", "-o=out", "b"}, accepted);
    EXPECT_TRUE(parsed.error.empty()) << parsed.error;
    EXPECT_EQ(parsed.positional, (std::vector<std::string>{"a.ecf", "b"}));
    EXPECT_TRUE(parsed.has("--json"));
    EXPECT_FALSE(parsed.has("--dry-run"));
    EXPECT_EQ(parsed.value("--kind"), "emat");
    EXPECT_EQ(parsed.value("-o"), "out");
    EXPECT_EQ(parsed.value("--missing", "x"), "x");
}

TEST(ArgumentsTest, RefusesWhatTheCommandDoesNotTake) {
    EXPECT_EQ(ParseArguments({"--verbose"}, accepted).error, "unknown option --verbose");
    EXPECT_EQ(ParseArguments({"--kind"}, accepted).error, "--kind needs a value");
    EXPECT_EQ(ParseArguments({"--json=yes"}, accepted).error, "unknown option --json");
}

TEST(ArgumentsTest, DoubleDashEndsTheOptions) {
    const auto parsed = ParseArguments({"--", "--json", "-"}, accepted);
    EXPECT_TRUE(parsed.error.empty());
    EXPECT_EQ(parsed.positional, (std::vector<std::string>{"--json", "-"}));
    EXPECT_FALSE(parsed.has("--json"));
}

} // namespace
