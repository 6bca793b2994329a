#include "tests/support/RunProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

// emulation/QemuI386Fixes.c preloaded as scripts/wine preloads it: by the
// literal $LIB, which ld.so makes the 32-bit library for a 32-bit program and
// the empty stub for a 64-bit one.
namespace {

const std::string preload = std::string(QEMU_FIXES_DIR) + "/$LIB/qemu-i386-fixes.so";

// A machine whose kernel cannot run 32-bit programs and has no emulator
// registered for them (scripts/wine --setup) skips, unless the caller needs
// the answer (EMAT_REQUIRE_32BIT, set by scripts/test-windows).
bool skipped(testsupport::ProcessResult& result, const char* program) {
    try {
        result = testsupport::run({program}, {{"LD_PRELOAD", preload}});
        return false;
    } catch (const std::runtime_error& error) {
        if (std::getenv("EMAT_REQUIRE_32BIT") != nullptr ||
            std::string(error.what()).find("Exec format error") == std::string::npos) {
            throw;
        }
        return true;
    }
}

struct Probe {
    const char* name;
    const char* program;
    const char* says; // its last line when all is well
};

class QemuI386Fixes : public testing::TestWithParam<Probe> {};

TEST_P(QemuI386Fixes, The32BitProgramPassesWithTheLibraryPreloaded) {
    testsupport::ProcessResult result;
    if (skipped(result, GetParam().program)) {
        GTEST_SKIP() << "32-bit x86 programs do not run here (scripts/wine --setup)";
    }
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out, std::string(GetParam().says) + "\n");
    EXPECT_EQ(result.err, "") << "the library loads without a word";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, QemuI386Fixes,
    testing::Values(
        Probe{"threads_taking_signals", THREADS_TAKING_SIGNALS,
              "0 of 8 threads lost their thread-local storage, the main thread kept its own"},
        Probe{"map_fixed_noreplace_over_a_taken_range", MAP_FIXED_NO_REPLACE,
              "MAP_FIXED_NOREPLACE kept"}),
    [](const testing::TestParamInfo<Probe>& row) { return std::string(row.param.name); });

// The same LD_PRELOAD reaches Wine's 64-bit programs: they load the empty
// stub, without ld.so's complaint of a library of the wrong class.
TEST(QemuI386FixesStub, A64BitProgramLoadsTheStubQuietly) {
    const testsupport::ProcessResult result =
        testsupport::run({"/bin/sh", "-c", "echo loaded"}, {{"LD_PRELOAD", preload}});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "loaded\n");
    EXPECT_EQ(result.err, "");
}

} // namespace
