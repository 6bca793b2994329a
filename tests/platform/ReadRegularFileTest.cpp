#include "platform/ReadRegularFile.h"

#include "support/AsUnprivileged.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using platform::FileRead;
using platform::FinalLink;
using platform::ReadRegularFile;

class ReadRegularFileTest : public testing::Test {
protected:
    fs::path file(const std::string& name, const std::string& bytes) const {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    testsupport::TemporaryFolder temporary_;
    const fs::path folder_ = temporary_.path();
};

TEST_F(ReadRegularFileTest, ReadsARegularFileUpToTheLimitAndThroughALink) {
    const fs::path path = file("table.ecf", std::string(100, '\0') + "end");
    fs::create_symlink("table.ecf", folder_ / "link.ecf");
    for (const fs::path& p : {path, folder_ / "link.ecf"}) {
        const FileRead read = ReadRegularFile(p, 103);
        ASSERT_TRUE(read.ok) << read.problem.Text(TLanguage::English);
        EXPECT_EQ(read.bytes, std::string(100, '\0') + "end");
        EXPECT_TRUE(read.problem.Empty());
    }
    const FileRead empty = ReadRegularFile(file("empty.ecf", ""), 0);
    EXPECT_TRUE(empty.ok) << empty.problem.Text(TLanguage::English);
    EXPECT_TRUE(empty.bytes.empty());
}

TEST_F(ReadRegularFileTest, RefusesWhatIsNotABoundedRegularFileWithTheReason) {
    const fs::path fifo = folder_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path sparse = file("sparse", "");
    fs::resize_file(sparse, std::uintmax_t{4} << 30);
    const fs::path big = file("big", std::string(1024 * 1024 + 1, 'x'));
    fs::create_symlink(big.filename(), folder_ / "link");
    const struct {
        fs::path path;
        std::size_t limit;
        FinalLink link;
        const char* error;
        bool missing;
    } cases[] = {
        {folder_ / "absent", 100, FinalLink::Follow, "cannot be opened: No such file or directory",
         true},
        {folder_, 100, FinalLink::Follow, "is a folder", false},
        {fifo, 100, FinalLink::Follow, "is not a regular file", false}, // never waits
        {"/dev/zero", 100, FinalLink::Follow, "is not a regular file", false},
        {"/dev/null", 100, FinalLink::Follow, "is not a regular file", false},
        {sparse, 1024 * 1024, FinalLink::Follow, "is larger than 1 MiB", false},
        {big, 1024 * 1024, FinalLink::Follow, "is larger than 1 MiB", false},
        {big, 64 * 1024, FinalLink::Follow, "is larger than 64 KiB", false},
        {big, 1000, FinalLink::Follow, "is larger than 1000 bytes", false},
        {folder_ / "link", 2 * 1024 * 1024, FinalLink::Refuse, "is a symbolic link", false},
    };
    for (const auto& c : cases) {
        const FileRead read = ReadRegularFile(c.path, c.limit, c.link);
        EXPECT_FALSE(read.ok) << c.path;
        EXPECT_EQ(read.problem.Text(TLanguage::English), c.error) << c.path;
        EXPECT_EQ(read.missing, c.missing) << c.path;
        EXPECT_TRUE(read.bytes.empty()) << c.path;
    }
}

TEST_F(ReadRegularFileTest, AFileThatMayNotBeReadSaysWhy) {
    const fs::path path = file("locked.ecf", "secret");
    ::chmod(path.c_str(), 0200);
    const auto outcome = testsupport::AsUnprivileged([&path] {
        const FileRead read = ReadRegularFile(path, 100);
        return std::pair{read.ok, read.problem.Text(TLanguage::English)};
    });
    ASSERT_TRUE(outcome.ran);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.text, "cannot be opened: Permission denied");
}

} // namespace
