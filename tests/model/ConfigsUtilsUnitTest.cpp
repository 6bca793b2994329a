/*
 * Checks the conversions between text, numbers and the bytes exchanged with the device. The
 * TryTextTo functions and TextToInteger parse text, ScaledRound turns a value into a whole number
 * within bounds, and PutScaledWord and PutScaled24 store a scaled value low byte first.
 * LayOutDeviceName and ReadDeviceName are the two directions of the name format, where a slash
 * marks the end. Several groups run as tables of cases, with targets prefilled so that an unwanted
 * or missed write shows.
 */
#include "model/ConfigsUtilsUnit.h"
#include "model/RangeError.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

const TFormatSettings comma{','};
const TFormatSettings point{'.'};

struct FloatCase {
    const char* text;
    char separator;
    bool accepted;
    double value;
};

class TryTextToFloatTest : public testing::TestWithParam<FloatCase> {};

TEST_P(TryTextToFloatTest, ReadsOnlyTheAcceptedForm) {
    const FloatCase& c = GetParam();
    // 123.25 is exact in binary and is none of the expected values, so a write on refusal would
    // show.
    double target = 123.25;
    const bool accepted = TryTextToFloat(target, c.text, TFormatSettings{c.separator});
    EXPECT_EQ(accepted, c.accepted) << '"' << c.text << '"';
    // A refused text leaves the target alone.
    EXPECT_EQ(target, c.accepted ? c.value : 123.25) << '"' << c.text << '"';
}

// Only the given separator counts, so 0.5 is refused when it is a comma. Spaces around the number
// are ignored, but a space inside it or a tab is refused. Digits may be missing on one side of the
// separator, not on both, and an exponent needs digits of its own. 1e400 is refused because it
// exceeds the range of a double.
INSTANTIATE_TEST_SUITE_P(
    Forms, TryTextToFloatTest,
    testing::Values(FloatCase{"0,5", ',', true, 0.5}, FloatCase{"0.5", ',', false, 0},
                    FloatCase{"0.5", '.', true, 0.5}, FloatCase{"0,5", '.', false, 0},
                    FloatCase{"", ',', false, 0}, FloatCase{"   ", ',', false, 0},
                    FloatCase{"  0,74  ", ',', true, 0.74}, FloatCase{"+1,5", ',', true, 1.5},
                    FloatCase{"-2", ',', true, -2}, FloatCase{"1e2", ',', true, 100},
                    FloatCase{"2,5E-1", ',', true, 0.25}, FloatCase{"1e+1", '.', true, 10},
                    FloatCase{",5", ',', true, 0.5}, FloatCase{"5,", ',', true, 5},
                    FloatCase{",", ',', false, 0}, FloatCase{"+", ',', false, 0},
                    FloatCase{"1,2,3", ',', false, 0}, FloatCase{"1 000", ',', false, 0},
                    FloatCase{"abc", ',', false, 0}, FloatCase{"1e", ',', false, 0},
                    FloatCase{"e5", ',', false, 0}, FloatCase{"0x10", '.', false, 0},
                    FloatCase{"\t1", '.', false, 0}, FloatCase{"1-", '.', false, 0},
                    FloatCase{"--1", '.', false, 0}, FloatCase{"1e400", '.', false, 0},
                    // 9999 is the failure value: reading exactly 9999 fails too.
                    FloatCase{"9999", ',', false, 0}, FloatCase{"9999,0", ',', false, 0},
                    FloatCase{"9,999e3", ',', false, 0}, FloatCase{"9999,5", ',', true, 9999.5},
                    // The nearest double, not the nearest extended value rounded again.
                    FloatCase{"0,44", ',', true, 0.44}, FloatCase{"0.1", '.', true, 0.1}));

struct WordCase {
    const char* text;
    bool accepted;
    std::uint16_t value;
};

class TryTextToWordTest : public testing::TestWithParam<WordCase> {};

TEST_P(TryTextToWordTest, ReadsSixteenBitIntegers) {
    const WordCase& c = GetParam();
    std::uint16_t target = 4321;
    EXPECT_EQ(TryTextToWord(target, c.text), c.accepted) << '"' << c.text << '"';
    EXPECT_EQ(target, c.accepted ? c.value : 4321) << '"' << c.text << '"';
}

// Spaces are dropped wherever they stand, so 1 0 0 0 reads as 1000, but a tab is refused. 70000
// must fail instead of wrapping to 4464, which is 70000 - 65536.
INSTANTIATE_TEST_SUITE_P(
    Forms, TryTextToWordTest,
    testing::Values(WordCase{"3 240", true, 3240}, WordCase{" 1 0 0 0 ", true, 1000},
                    WordCase{"0", true, 0}, WordCase{"65535", true, 65535}, WordCase{"+7", true, 7},
                    WordCase{"", false, 0}, WordCase{"   ", false, 0}, WordCase{"abc", false, 0},
                    WordCase{"12a", false, 0}, WordCase{"-5", false, 0},
                    WordCase{"70000", false, 0}, WordCase{"65536", false, 0},
                    WordCase{"99999999999", false, 0}, WordCase{"1\t0", false, 0},
                    WordCase{"1,5", false, 0},
                    // 10000 is the failure value: reading exactly 10000 fails too.
                    WordCase{"10000", false, 0}, WordCase{"10 000", false, 0},
                    WordCase{"9999", true, 9999}, WordCase{"10001", true, 10001}));

// Unlike the two readers above, this one accepts no spaces at all, and it returns an empty
// optional instead of leaving a target alone. The negative bound reaches one further than the
// positive one, so each bound is tried together with the first number beyond it. Hexadecimal and
// exponent forms are refused, while leading zeros do not change the value.
TEST(TextToIntegerTest, TakesASignAndDigitsWithinThirtyTwoBits) {
    const struct {
        const char* text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"0", 0},
        {"440", 440},
        {"+7", 7},
        {"-0", 0},
        {"007", 7},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483647", std::numeric_limits<std::int32_t>::max()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1\r", std::nullopt},
        {"0x10", std::nullopt},
        {"$10", std::nullopt},
        {"1e3", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextToInteger(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(ReplaceYoTest, ReplacesBothYoByLowerCaseYe) {
    // "ЁЛКА ёлка" in Windows-1251.
    EXPECT_EQ(ReplaceYo("\xA8\xCB\xCA\xC0 \xB8\xEB\xEA\xE0"), "\xE5\xCB\xCA\xC0 \xE5\xEB\xEA\xE0");
    // Runs through all 256 byte values so that a third changed byte would show. Both 168 and 184
    // become 0xE5, so the capital loses its case.
    for (int code = 0; code < 256; ++code) {
        const std::string one(1, static_cast<char>(code));
        const std::string expected = (code == 168 || code == 184) ? "\xE5" : one;
        EXPECT_EQ(ReplaceYo(one), expected) << code;
    }
}

TEST(BytePackingTest, WordsTravelLowByteFirst) {
    std::array<std::uint8_t, 4> buffer{};
    PutWord(0x1234, buffer, 1);
    EXPECT_EQ(buffer, (std::array<std::uint8_t, 4>{0x00, 0x34, 0x12, 0x00}));
    EXPECT_EQ(GetWord(buffer, 1), 0x1234);
    buffer = {0xFF, 0xFF, 0, 0};
    EXPECT_EQ(GetWord(buffer, 0), 65535);
}

struct ScaledCase {
    std::uint16_t factor;
    double value;
    std::int64_t expected;
};

class ScaledRoundTest : public testing::TestWithParam<ScaledCase> {};

TEST_P(ScaledRoundTest, FormsTheProductInExtendedPrecisionAndRoundsTiesToEven) {
    const ScaledCase& c = GetParam();
    EXPECT_EQ(ScaledRound(c.factor, c.value, 0, 65535, "field"), c.expected)
        << c.factor << " x " << c.value;
}

// 37.5 goes up to 38 and 12.5 down to 12. The double nearest 0.02 also lies just above 0.02, so 25
// x 0.02 ends slightly over 0.5 and gives 1 rather than the even 0.
INSTANTIATE_TEST_SUITE_P(Products, ScaledRoundTest,
                         testing::Values(ScaledCase{1000, 0.44, 440}, ScaledCase{25, 0.32, 8},
                                         ScaledCase{100, 40, 4000}, ScaledCase{25, 0.48, 12},
                                         // Exact halves go to the even neighbour.
                                         ScaledCase{100, 0.125, 12}, ScaledCase{100, 0.375, 38},
                                         ScaledCase{2, 0.25, 0}, ScaledCase{2, 0.75, 2},
                                         // The double 0.0005 lies just above 0.0005. In extended
                                         // precision the product keeps that excess and rounds up; a
                                         // double product would be exactly 0.5 and round to 0.
                                         ScaledCase{1000, 0.0005, 1}, ScaledCase{25, 0.02, 1}));

TEST(ScaledRoundTest, RefusesWhatDoesNotFitAndNamesTheField) {
    struct Refused {
        double value;
        std::int64_t high;
    };
    // Times 1000, the first three give 65536, -1 and 10220, each outside its bounds, while 1e300
    // and -1e300 lead to products that no 64-bit integer holds.
    for (const Refused r : {Refused{65.536, 65535}, Refused{-0.001, 65535}, Refused{10.22, 255},
                            Refused{1e300, 65535}, Refused{-1e300, 65535}}) {
        try {
            ScaledRound(1000, r.value, 0, r.high, "EMAT Delay");
            // ADD_FAILURE lets the loop go on to the remaining values, where FAIL would leave the
            // test.
            ADD_FAILURE() << r.value << " was accepted";
        } catch (const RangeError& e) {
            EXPECT_NE(std::string(e.what()).find("EMAT Delay"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("ConfigsUtilsUnit.cpp:"), std::string::npos)
                << e.what();
        }
    }
    // NaN compares false with both bounds, so a check that only asks for too low or too high would
    // let it through.
    EXPECT_THROW(ScaledRound(1, std::numeric_limits<double>::quiet_NaN(), 0, 10, "f"), RangeError);
    EXPECT_THROW(ScaledRound(1, std::numeric_limits<double>::infinity(), 0, 10, "f"), RangeError);
    // A half just below zero rounds to zero, which fits.
    EXPECT_EQ(ScaledRound(1000, -0.0005 + 1e-12, 0, 10, "f"), 0);
}

TEST(BytePackingTest, ScaledWordAndScaled24) {
    std::array<std::uint8_t, 5> buffer{};
    // 0.44 x 1000 is 440, or 0x01B8, so the low byte B8 comes first.
    PutScaledWord(buffer, 0, 1000, 0.44, "delay");
    EXPECT_EQ(buffer[0], 0xB8);
    EXPECT_EQ(buffer[1], 0x01);
    PutScaledWord(buffer, 0, 1000, 65.535, "delay");
    EXPECT_EQ(GetWord(buffer, 0), 65535);
    EXPECT_THROW(PutScaledWord(buffer, 0, 1000, 65.536, "delay"), RangeError);

    buffer = {};
    // The product is about 3935.4, which rounds to 3935, or 0x0F5F, and is stored as 5F 0F 00. The
    // bytes at indexes 0 and 4 must stay 0.
    PutScaled24(buffer, 1, 10000, 0.3935400963081862, "inch");
    EXPECT_EQ(buffer, (std::array<std::uint8_t, 5>{0, 0x5F, 0x0F, 0x00, 0}));
    PutScaled24(buffer, 1, 1, 0x123456, "inch");
    EXPECT_EQ(buffer, (std::array<std::uint8_t, 5>{0, 0x56, 0x34, 0x12, 0}));
    EXPECT_THROW(PutScaled24(buffer, 1, 10000, -0.0001, "inch"), RangeError);
    // Larger than three bytes hold: refused rather than wrapped.
    EXPECT_THROW(PutScaled24(buffer, 1, 1, 16777216, "inch"), RangeError);
}

// The cut at the first NUL comes before the padding, so letters behind a NUL do not return, and a
// name starting with NUL gives spaces only.
TEST(PaddedNameTest, CutsAtNulAndPadsWithSpaces) {
    using namespace std::string_literals;
    EXPECT_EQ(PaddedName("AB", 8), "AB      ");
    EXPECT_EQ(PaddedName("DEF_MATER", 10), "DEF_MATER ");
    EXPECT_EQ(PaddedName("ABCDEFGHIJ", 8), "ABCDEFGH");
    EXPECT_EQ(PaddedName("ABC\0EF"s, 8), "ABC     ");
    EXPECT_EQ(PaddedName("\0ABC"s, 8), "        ");
    EXPECT_EQ(PaddedName("", 8), "        ");
}

struct SendNameCase {
    std::string name;
    std::size_t places;
    std::string bytes;
};

class LayOutDeviceNameTest : public testing::TestWithParam<SendNameCase> {};

// The last place is kept for the slash, so a name gets one letter fewer than there are places:
// DEF_EMAT in 8 places loses its T. A slash inside the name becomes a space, since ReadDeviceName
// would end the name there.
TEST_P(LayOutDeviceNameTest, SendsLowerCaseEndedBySlash) {
    const SendNameCase& c = GetParam();
    // The 0xEE filling makes a place that was not written show up in the comparison.
    std::vector<std::uint8_t> places(c.places, 0xEE);
    LayOutDeviceName(c.name, places);
    EXPECT_EQ(std::string(places.begin(), places.end()), c.bytes);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Names, LayOutDeviceNameTest,
    testing::Values(SendNameCase{"DEF_EMAT", 8, "def_ema/"},
                    SendNameCase{"DEF_MATER", 10, "def_mater/"}, SendNameCase{"AB", 8, "ab     /"},
                    SendNameCase{"A/B", 8, "a b    /"}, SendNameCase{"", 8, "       /"},
                    SendNameCase{"", 10, "         /"}, SendNameCase{"ABC\0EFG"s, 8, "abc    /"},
                    SendNameCase{"ABCDEFGHIJKL", 10, "abcdefghi/"},
                    // "СТАЛЬ" in Windows-1251 goes out as "сталь".
                    SendNameCase{"\xD1\xD2\xC0\xCB\xDC", 10, "\xF1\xF2\xE0\xEB\xFC    /"}));

struct ReceiveNameCase {
    std::string bytes;
    std::string name;
    // The places as the call leaves them: still in the case received, with spaces from the slash
    // on.
    std::string keptBytes;
};

class ReadDeviceNameTest : public testing::TestWithParam<ReceiveNameCase> {};

TEST_P(ReadDeviceNameTest, EndsAtTheFirstSlashAndUpperCases) {
    const ReceiveNameCase& c = GetParam();
    std::vector<std::uint8_t> places(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(ReadDeviceName(places), c.name);
    EXPECT_EQ(std::string(places.begin(), places.end()), c.keptBytes);
}

// From the first slash on, everything turns into spaces, both in the result and in the places
// themselves, so leftover bytes behind it are lost. Without a slash all eight places belong to the
// name. A zero byte does not end the name here, unlike in LayOutDeviceName, where it cuts ABC from
// what follows.
INSTANTIATE_TEST_SUITE_P(Names, ReadDeviceNameTest,
                         testing::Values(ReceiveNameCase{"def_ema/", "DEF_EMA ", "def_ema "},
                                         ReceiveNameCase{"ab/\x01\x02\x03\xFF"
                                                         "z",
                                                         "AB      ", "ab      "},
                                         ReceiveNameCase{"/abcdefg", "        ", "        "},
                                         ReceiveNameCase{"abcdefgh", "ABCDEFGH", "abcdefgh"},
                                         // Zero bytes before the first '/' are kept.
                                         ReceiveNameCase{"a\0b/cdef"s, "A\0B     "s, "a\0b     "s},
                                         ReceiveNameCase{"\xF1\xF2\xE0\xEB\xFC\xB8  /",
                                                         "\xD1\xD2\xC0\xCB\xDC\xA8   ",
                                                         "\xF1\xF2\xE0\xEB\xFC\xB8   "}));

} // namespace
