/*
 * Runs a full receive, change, send and receive of the material records through each simulator
 * build that SimulatorBuilds() lists. Where EMAT_LINK_EITHER_CONVENTION is defined, it also
 * measures which calling convention a build really uses and calls functions of both conventions
 * through TLinkFunction. The stack is measured by a small assembly routine, and a long loop of
 * calls shows whether the stack pointer survives them.
 */
#include "SimulatedGauge.h"
#include "tests/support/SimulatorBuilds.h"

#include "device/LinkFunction.h"
#include "platform/DynamicLibrary.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#ifdef EMAT_LINK_EITHER_CONVENTION
// How many bytes of arguments `function`, given one, left on the stack: 0
// for __stdcall, 4 for __cdecl.
extern "C" std::uint32_t LeftOnTheStack(void* function, std::uint8_t* argument);
// After the prologue ebp equals esp, so once one argument is pushed and the call returns, ebp
// minus esp is what the callee did not pop. Restoring esp from ebp then makes the return work in
// either case. The leading underscore is the one 32-bit Windows puts before C names.
asm(R"(
    .text
    .globl _LeftOnTheStack
    .def _LeftOnTheStack; .scl 2; .type 32; .endef
_LeftOnTheStack:
    pushl %ebp
    movl %esp, %ebp
    pushl 12(%ebp)
    call *8(%ebp)
    movl %ebp, %eax
    subl %esp, %eax
    movl %ebp, %esp
    popl %ebp
    ret
)");
#endif

// The link library in either calling convention (device/LinkFunction.h): on
// 32-bit Windows the simulator is built both ways, elsewhere there is one.
namespace {

namespace fs = std::filesystem;

// SimulatedGauge already brings the gtest fixture base, so only the parameter interface is added;
// TestWithParam would bring a second one.
class LinkConventionTest : public SimulatedGauge,
                           public testing::WithParamInterface<testsupport::SimulatorBuild> {};

TEST_P(LinkConventionTest, AWholeReceiveAndSendOfTheMaterials) {
    // Only the folder of the build under test is searched, with the system search off, so another
    // build cannot be picked up instead; the path check below confirms it.
    TUsbConnection connection(ui, {{fs::path(GetParam().library).parent_path().string()}, false});
    connection.OpenUSBDevice();
    ASSERT_EQ(connection.USBDeviceState().Connected, 1) << connection.LinkLibraryError();
    ASSERT_EQ(fs::path(connection.LinkLibraryPath()), fs::path(GetParam().library));
    clearTrace();

    TMaterialConfigs materials;
    ASSERT_TRUE(connection.ReceiveAllMaterialConfigs(materials));
    EXPECT_EQ(gauge->Traced("CheckBulkBuffer 22 "), 60);
    std::vector<std::string> names;
    for (const auto& record : materials) {
        names.push_back(record.Name);
    }
    // unique only finds equal neighbours, so the names are sorted first. It returns the end when
    // no name occurs twice.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "the factory table";

    // The name is padded to ten characters and is expected back with its spaces.
    materials[3].Name = "BRONZE    ";
    materials[3].Velocity = 3530;
    materials[3].Changed = true;
    // The last record is marked without changing its values: Changed alone decides what is sent,
    // so two bulk sends follow.
    materials[59].Changed = true;
    ASSERT_TRUE(connection.SendChangedMaterialConfigs(materials));
    EXPECT_EQ(gauge->Traced("SendBulkBuffer 24 "), 2);

    // A fresh table, so the comparison rests on what the gauge returns. Checking all 60 records
    // also shows that the two sends left their neighbours alone.
    TMaterialConfigs back;
    ASSERT_TRUE(connection.ReceiveAllMaterialConfigs(back));
    EXPECT_EQ(back[3].Name, "BRONZE    ");
    EXPECT_EQ(back[3].Velocity, 3530);
    for (int n = 0; n < 60; ++n) {
        EXPECT_EQ(back[n].Name, materials[n].Name) << n + 1;
        EXPECT_EQ(back[n].Velocity, materials[n].Velocity) << n + 1;
    }
    EXPECT_EQ(connection.USBDeviceState().Connected, 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, LinkConventionTest,
                         testing::ValuesIn(testsupport::SimulatorBuilds()),
                         testsupport::SimulatorBuildName);

#ifdef EMAT_LINK_EITHER_CONVENTION

TEST_P(LinkConventionTest, TheSimulatorIsBuiltInTheConventionItIsNamedFor) {
    std::string reason;
    const auto library = platform::DynamicLibrary::Open(GetParam().library, reason);
    ASSERT_TRUE(library) << reason;
    std::uint8_t service[8] = {};
    const bool leftToTheCaller = std::string(GetParam().name) == "cdecl";
    // CheckServiceBuffer takes a single pointer, which matches the one argument that
    // LeftOnTheStack pushes.
    EXPECT_EQ(LeftOnTheStack(library->Symbol("CheckServiceBuffer"), service),
              leftToTheCaller ? 4u : 0u);
}

extern "C" __attribute__((noinline))
std::uint8_t __stdcall addStdcall(std::uint8_t* sum, std::int32_t a, std::int32_t b,
                                  std::int32_t c) {
    *sum = static_cast<std::uint8_t>(*sum + a + b + c);
    // Returns the low byte of a, so a = 300 gives 44.
    return static_cast<std::uint8_t>(a);
}

extern "C" __attribute__((noinline))
std::uint8_t __cdecl addCdecl(std::uint8_t* sum, std::int32_t a, std::int32_t b, std::int32_t c) {
    *sum = static_cast<std::uint8_t>(*sum + a + b + c);
    return static_cast<std::uint8_t>(a);
}

using TAdd = TLinkFunction<std::uint8_t*, std::int32_t, std::int32_t, std::int32_t>;

// Many calls in a row from code that addresses its locals through the stack
// pointer alone, as optimised code may: one call that left it off would
// show at once, in the sum or in where the function returns to.
__attribute__((noinline, optimize("omit-frame-pointer"))) std::uint32_t
callMany(const TAdd& add, std::uint8_t& sum) {
    std::uint8_t local = 0;
    std::uint32_t returned = 0;
    for (std::int32_t i = 0; i < 1000; ++i) {
        // Each call adds i + 2 - 1 to the local, that is 1 to 1000 over the loop, wrapping in a
        // byte.
        returned += add(&local, i, 2, -1);
    }
    sum = local;
    return returned;
}

TEST(LinkFunctionTest, CallsOfEitherConventionReturnToTheSameStack) {
    for (void* function :
         {reinterpret_cast<void*>(&addStdcall), reinterpret_cast<void*>(&addCdecl)}) {
        std::uint8_t sum = 0;
        // 0 to 999 holds three full runs of 0 to 255, each adding up to 32640, then the low bytes
        // 0 to 231, which add up to 26796.
        EXPECT_EQ(callMany(TAdd(function), sum), 3u * 32640u + 26796u)
            << "the low bytes of 0 to 999";
        EXPECT_EQ(sum, static_cast<std::uint8_t>(500500)) << "1 + 2 + ... + 1000, in a byte";
    }
}

#endif

} // namespace
