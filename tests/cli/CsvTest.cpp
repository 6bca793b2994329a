#include "cli/Csv.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(CsvTest, FieldsAreQuotedOnlyWhereTheyMustBe) {
    EXPECT_EQ(CsvField("DEF_EMAT"), "DEF_EMAT");
    EXPECT_EQ(CsvField("AB      "), "\"AB      \"");
    EXPECT_EQ(CsvField("A,B"), "\"A,B\"");
    EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
    EXPECT_EQ(CsvField(""), "");
    EXPECT_EQ(CsvRecord({"1", "AB  ", "0.44"}), "1,\"AB  \",0.44\r\n");
}

TEST(CsvTest, WhatIsWrittenReadsBack) {
    const Rows rows{{"number", "name", "delay"},
                    {"1", "AB      ", "0.44"},
                    {"2", "A,\"B\"\r\nC", ""},
                    {""}, // one empty field: not an empty line
                    {"3", "СТАЛЬ", "-1e-3"}};
    std::string text;
    for (const auto& row : rows) {
        text += CsvRecord(row);
    }
    const CsvTable table = ParseCsv(text);
    EXPECT_TRUE(table.error.empty()) << table.error;
    EXPECT_EQ(table.rows, rows);
}

TEST(CsvTest, LineEndsAndEmptyLines) {
    struct Case {
        const char* text;
        Rows rows;
    };
    for (const Case& c :
         {Case{"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
          Case{"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
          Case{"a,b\n\n\nc,d\n", {{"a", "b"}, {"c", "d"}}}, Case{"a,,\n", {{"a", "", ""}}},
          Case{",\n", {{"", ""}}}, Case{"\"\"\n", {{""}}}, Case{"", {}}}) {
        const CsvTable table = ParseCsv(c.text);
        EXPECT_TRUE(table.error.empty()) << c.text << ": " << table.error;
        EXPECT_EQ(table.rows, c.rows) << c.text;
    }
}

TEST(CsvTest, MalformedQuotesNameTheirRow) {
    for (const char* text : {"a,b\nc,\"d\n", "a,b\nx\"y\",z\n", "a,b\n\"x\"y,z\n"}) {
        const CsvTable table = ParseCsv(text);
        EXPECT_NE(table.error.find("row 2"), std::string::npos) << text << ": " << table.error;
    }
}

TEST(CsvTest, AFieldLongerThanAnyRealOneIsRefusedAndQuotedCut) {
    const std::string longest(CsvFieldLengthLimit, 'x');
    const CsvTable fits = ParseCsv("number,name\r\n1,\"" + longest + "\"\r\n");
    EXPECT_TRUE(fits.error.empty()) << fits.error;

    for (const std::string& text :
         {"number,name\r\n1," + std::string(10'000'000, 'y') + "\r\n2,x\r\n",
          "number,name\r\n1,\"" + std::string(CsvFieldLengthLimit + 1, 'y') + "\"",
          "number,name\r\n1," + std::string(CsvFieldLengthLimit + 1, 'y')}) {
        const CsvTable table = ParseCsv(text);
        EXPECT_EQ(table.error,
                  "row 2: a field longer than 256 characters: \"" + std::string(40, 'y') + "...\"");
    }
    // The limit counts characters, as its message says, not their bytes.
    std::string cyrillic;
    for (std::size_t i = 0; i < CsvFieldLengthLimit; ++i) {
        cyrillic += "ж";
    }
    const CsvTable wide = ParseCsv("number,name\r\n1," + cyrillic + "\r\n");
    EXPECT_TRUE(wide.error.empty()) << wide.error;
    EXPECT_NE(ParseCsv("number,name\r\n1," + cyrillic + "ж\r\n").error, "");
    // Bytes that are no characters are bounded too.
    EXPECT_NE(ParseCsv("number,name\r\n1," + std::string(5 * CsvFieldLengthLimit, '\x80')).error,
              "");
    const CsvTable control = ParseCsv("\x1B[2J" + std::string(CsvFieldLengthLimit, 'z'));
    EXPECT_EQ(control.error.find('\x1B'), std::string::npos) << control.error;
    EXPECT_NE(control.error.find("\\x1B[2J"), std::string::npos) << control.error;
}

} // namespace
