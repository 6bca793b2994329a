#include "cli/Arguments.h"

#include <gtest/gtest.h>

namespace {

const OptionSpec spec{{"--json", "--dry-run"}, {"--kind", "-o"}};

TEST(ArgumentsTest, FlagsValuesAndPositionals) {
    const auto parsed = ParseArguments({"a.ecf", "--json", "--kind", "emat", "-o=out", "b"}, spec);
    EXPECT_TRUE(parsed.error.empty()) << parsed.error;
    EXPECT_EQ(parsed.positional, (std::vector<std::string>{"a.ecf", "b"}));
    EXPECT_TRUE(parsed.has("--json"));
    EXPECT_FALSE(parsed.has("--dry-run"));
    EXPECT_EQ(parsed.value("--kind"), "emat");
    EXPECT_EQ(parsed.value("-o"), "out");
    EXPECT_EQ(parsed.value("--missing", "x"), "x");
}

TEST(ArgumentsTest, RefusesWhatTheCommandDoesNotTake) {
    EXPECT_EQ(ParseArguments({"--verbose"}, spec).error, "unknown option --verbose");
    EXPECT_EQ(ParseArguments({"--kind"}, spec).error, "--kind needs a value");
    EXPECT_EQ(ParseArguments({"--json=yes"}, spec).error, "unknown option --json");
}

TEST(ArgumentsTest, DoubleDashEndsTheOptions) {
    const auto parsed = ParseArguments({"--", "--json", "-"}, spec);
    EXPECT_TRUE(parsed.error.empty());
    EXPECT_EQ(parsed.positional, (std::vector<std::string>{"--json", "-"}));
    EXPECT_FALSE(parsed.has("--json"));
}

} // namespace
