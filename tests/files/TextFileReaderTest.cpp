/*
 * Checks how TextFileReader opens a file, cuts it into lines and reports errors, and how
 * QuotedFileText shows file text. The reader is built either from a name and bytes in memory or,
 * in the on-disk tests, from a path alone. Each ReadLine moves the line number on, and a failure
 * arrives as a ConfigFileError carrying source, line and reason. The on-disk tests share a fixture
 * that provides a temporary folder.
 */
#include "files/TextFileReader.h"
#include "files/ConfigFileError.h"
#ifndef _WIN32
#include "support/AsUnprivileged.h"
#endif
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Asks for exactly count lines without looking for the end, because reading past the end gives
// empty lines rather than an error.
std::vector<std::string> readLines(TextFileReader& in, std::size_t count) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) {
        lines.push_back(in.ReadLine());
    }
    return lines;
}

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines; // the first lines read, past the end included

    friend void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }
};

class TextFileReaderLinesTest : public testing::TestWithParam<LineCase> {};

// The line number counts ReadLine calls, those past the end included: the two-line CrLf text read
// four times leaves it at 4.
TEST_P(TextFileReaderLinesTest, SplitsLinesByTheRuntimeRules) {
    const LineCase& c = GetParam();
    TextFileReader in("bytes", c.bytes);
    EXPECT_EQ(readLines(in, c.lines.size()), c.lines);
    EXPECT_EQ(in.LineNumber(), static_cast<int>(c.lines.size()));
}

// LF ends a line, CR is dropped wherever it stands, and byte 0x1A ends the text even in mid-line.
// Some literals are split because a hex escape takes in all hex digits that follow, so a C right
// after \x1A would become part of it. The s suffix keeps a literal from ending at its NUL.
INSTANTIATE_TEST_SUITE_P(
    Rules, TextFileReaderLinesTest,
    testing::Values(LineCase{"CrLf", "A:1\r\nB:2\r\n", {"A:1", "B:2", "", ""}},
                    LineCase{"LfAlone", "A:1\nB:2\n", {"A:1", "B:2", ""}},
                    LineCase{"NoEndOnTheLastLine", "A:1\r\nB:2", {"A:1", "B:2", ""}},
                    LineCase{"LoneCrIsDropped", "A\r:1\r\r\nB\r", {"A:1", "B", ""}},
                    LineCase{"CrOnlyFileIsOneLine", "A\rB\rC\r", {"ABC", ""}},
                    LineCase{"CrCrLf", "A\r\r\nB", {"A", "B"}},
                    LineCase{"EmptyLines", "\r\n\n\r\nX", {"", "", "", "X"}},
                    LineCase{"Char26EndsTheFile",
                             "A\r\nB\x1A"
                             "C\r\nD\r\n",
                             {"A", "B", "", ""}},
                    LineCase{"Char26AfterCr", "A\r\x1A\nB", {"A", ""}},
                    LineCase{"Char26First",
                             "\x1A"
                             "A\r\n",
                             {"", ""}},
                    LineCase{"NulAndHighBytesKept", "\0\xFF\xC0\r\n"s, {"\0\xFF\xC0"s, ""}},
                    LineCase{"Empty", "", {"", "", ""}}),
    [](const testing::TestParamInfo<LineCase>& row) { return row.param.name; });

TEST(TextFileReaderTest, FailNamesTheSourceAndTheLineReadLast) {
    TextFileReader in("tables.ecf", "a\r\nb\r\n");
    EXPECT_EQ(in.LineNumber(), 0);
    in.ReadLine();
    in.ReadLine();
    try {
        in.Fail(platform::Problem(TReason::NotAWholeNumber, {"\"x\""}));
        FAIL() << "Fail returned";
    } catch (const ConfigFileError& error) {
        EXPECT_STREQ(error.what(), "tables.ecf: line 2: \"x\" is not a whole number");
        EXPECT_EQ(error.FileName(), "tables.ecf");
        EXPECT_EQ(error.Line(), 2);
        EXPECT_EQ(error.Reason().Reason(), TReason::NotAWholeNumber);
        // The error keeps its reason apart from the wording, so the same error can be worded again
        // in another language.
        EXPECT_EQ(LocatedText(error.FileName(), error.Line(), error.Reason(), TLanguage::Russian),
                  "tables.ecf: строка 2: \"x\" — не целое число");
    }
}

class TextFileReaderOnDiskTest : public testing::Test {
protected:
    testsupport::TemporaryFolder temporary_;
    // Declared after temporary_, since members are initialised in that order and this one reads
    // the folder's path.
    const fs::path folder_ = temporary_.path();
};

TEST_F(TextFileReaderOnDiskTest, ReadsAFileLargerThanOneBuffer) {
    // Line ends and a lone CR fall on every offset, buffer edges included.
    std::string bytes;
    std::vector<std::string> expected;
    for (int i = 0; bytes.size() < 200'000; ++i) {
        const std::string line(static_cast<std::size_t>(i % 37), static_cast<char>('a' + i % 26));
        // Lengths run from 0 to 36, every third line gets an extra CR, and the ends alternate
        // between CRLF and LF, so line breaks drift against a fixed buffer size.
        bytes += line + (i % 3 == 0 ? "\r" : "") + (i % 2 == 0 ? "\r\n" : "\n");
        expected.push_back(line);
    }
    expected.push_back("");
    const fs::path path = folder_ / "big.ecf";
    // The temporary stream is closed at the end of this statement, so the bytes are written out
    // before the reader opens the file.
    std::ofstream(path, std::ios::binary) << bytes;

    TextFileReader in(path.string());
    EXPECT_EQ(readLines(in, expected.size()), expected);
}

#ifndef _WIN32 // FIFOs, devices, sparse files and permission bits
TEST_F(TextFileReaderOnDiskTest, OnlyARegularFileOfABoundedSizeIsRead) {
    const fs::path fifo = folder_ / "fifo.ecf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path huge = folder_ / "huge.ecf";
    std::ofstream(huge, std::ios::binary) << std::string(TextFileReader::FileSizeLimit + 1, 'a');
    const fs::path sparse = folder_ / "sparse.ecf";
    std::ofstream(sparse, std::ios::binary).close();
    // 4 << 30 is 2^32, whose low 32 bits are all zero, so a size cut to 32 bits would look like an
    // empty file.
    fs::resize_file(sparse, std::uintmax_t{4} << 30); // takes no room on the disk
    const fs::path locked = folder_ / "locked.ecf";
    std::ofstream(locked, std::ios::binary) << "PROGRAM NAME:QEL_EMAT\r\n";
    ::chmod(locked.c_str(), 0);

    const struct {
        fs::path path;
        const char* message;
    } cases[] = {
        {folder_ / "missing.ecf", ": cannot be opened: No such file or directory"},
        {folder_, ": is a folder"},
        {fifo, ": is not a regular file"}, // would wait for a writer for ever
        {"/dev/null", ": is not a regular file"},
        {huge, ": is larger than 1 MiB"},
        {sparse, ": is larger than 1 MiB"},
    };
    for (const auto& c : cases) {
        try {
            TextFileReader in(c.path.string());
            // The refusal may come from the constructor or from this first read; both count here,
            // and the line stays 0 because no line was read.
            in.ReadLine();
            FAIL() << c.path << " was read";
        } catch (const ConfigFileError& error) {
            EXPECT_EQ(error.what(), c.path.string() + c.message);
            EXPECT_EQ(error.Line(), 0);
        }
    }

    // Root can open a file whatever its permission bits, so this attempt runs through
    // AsUnprivileged. That it ran is asserted first, because ok and text mean something only after
    // a run.
    const auto outcome = testsupport::AsUnprivileged([&locked]() -> std::pair<bool, std::string> {
        try {
            TextFileReader in(locked.string());
            return {true, "read"};
        } catch (const ConfigFileError& error) {
            return {false, error.what()};
        }
    });
    ASSERT_TRUE(outcome.ran);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.text, locked.string() + ": cannot be opened: Permission denied");
}
#endif

#ifndef _WIN32 // symbolic links
TEST_F(TextFileReaderOnDiskTest, ReadsAFileOfTheLargestSizeAndThroughALink) {
    const fs::path largest = folder_ / "largest.ecf";
    std::string bytes;
    while (bytes.size() < TextFileReader::FileSizeLimit) {
        // Each line takes LineLengthLimit bytes with its CRLF. At 65536 bytes a line and 1 MiB a
        // file, sixteen lines fill the file exactly; the resize below trims the excess should the
        // limits stop dividing evenly.
        bytes += std::string(TextFileReader::LineLengthLimit - 2, 'x') + "\r\n";
    }
    bytes.resize(TextFileReader::FileSizeLimit);
    std::ofstream(largest, std::ios::binary) << bytes;
    // The target is a bare file name, which is resolved against the folder of the link, not the
    // working folder.
    fs::create_symlink(largest.filename(), folder_ / "link.ecf");

    TextFileReader in((folder_ / "link.ecf").string());
    EXPECT_EQ(in.ReadLine(), std::string(TextFileReader::LineLengthLimit - 2, 'x'));
}
#endif

TEST(TextFileReaderTest, ALineLongerThanAnyRealOneIsAnError) {
    const std::string longest(TextFileReader::LineLengthLimit, 'n');
    // The limit counts the text without its line end: 65536 characters pass, and the extra n on
    // the third line makes 65537.
    const std::string bytes = "a\r\n" + longest + "\r\n" + longest + "n\r\n";
    TextFileReader in("tables.ecf", bytes);
    in.ReadLine();
    EXPECT_EQ(in.ReadLine(), longest);
    try {
        in.ReadLine();
        FAIL() << "a line of " << longest.size() + 1 << " characters was read";
    } catch (const ConfigFileError& error) {
        EXPECT_STREQ(error.what(), "tables.ecf: line 3: longer than 65536 characters");
    }
}

// The bytes are taken as Windows-1251 and shown as UTF-8. Control bytes and the undefined 0x98
// appear as hex escapes, and a text of over 40 characters is cut to 40 and gets three dots.
TEST(QuotedFileTextTest, QuotesAsReadableUtf8) {
    EXPECT_EQ(QuotedFileText("x7"), "\"x7\"");
    EXPECT_EQ(QuotedFileText(""), "\"\"");
    // "ЭМАП" in Windows-1251.
    EXPECT_EQ(QuotedFileText("\xDD\xCC\xC0\xCF"), "\"\xD0\xAD\xD0\x9C\xD0\x90\xD0\x9F\"");
    EXPECT_EQ(QuotedFileText("a\tb\x7F"s + '\0'), "\"a\\x09b\\x7F\\x00\"");
    EXPECT_EQ(QuotedFileText("a\x98"), "\"a\\x98\"");
    EXPECT_EQ(QuotedFileText(std::string(41, 'z')), "\"" + std::string(40, 'z') + "...\"");
}

} // namespace
