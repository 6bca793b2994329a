/*
 * Pins down the EMAT record: its defaults, the repair of values out of range, the entry of text
 * and the 13-byte gauge form. CheckParameters and the text setters hold Delay to 0.44 to 0.74 and
 * StartGain to 32 to 40, and CheckParameters also holds LowLimit to 0 to 0.48. The codec applies
 * no such limits: it refuses only what its bytes cannot hold, so decoded values may need
 * CheckParameters afterwards. Changed is left alone by the operations checked for it here, which
 * makes setting it the caller's task.
 */
#include "model/ProbeConfigUnit.h"
#include "model/RangeError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace {

const TFormatSettings comma{','};
const TFormatSettings point{'.'};

TEST(TEMATConfigTest, StartsWithTheDefaultsAndTheFormatItIsGiven) {
    const TEMATConfig record(comma);
    EXPECT_EQ(record.Name, "DEF_EMAT");
    EXPECT_EQ(record.Delay, 0.44);
    EXPECT_EQ(record.LowLimit, 0.32);
    EXPECT_EQ(record.StartGain, 40);
    EXPECT_FALSE(record.Changed);
    EXPECT_EQ(record.FormatSettings.DecimalSeparator, ',');
    EXPECT_EQ(record.NameBytes, (std::array<std::uint8_t, 10>{}));
    // Without a format a record reads and writes with the point.
    EXPECT_EQ(TEMATConfig().FormatSettings.DecimalSeparator, '.');
}

TEST(TEMATConfigTest, SetDefaultsKeepsChangedAndNameBytes) {
    TEMATConfig record(point);
    // Each field gets a value other than its default, so that a field SetDefaults skips can be
    // told from one it resets.
    record.Name = "X";
    record.Delay = 0.6;
    record.LowLimit = 0.1;
    record.StartGain = 33;
    record.Changed = true;
    record.NameBytes[0] = 'q';
    record.SetDefaults();
    EXPECT_EQ(record.Name, "DEF_EMAT");
    EXPECT_EQ(record.Delay, 0.44);
    EXPECT_EQ(record.LowLimit, 0.32);
    EXPECT_EQ(record.StartGain, 40);
    EXPECT_TRUE(record.Changed);
    EXPECT_EQ(record.NameBytes[0], 'q');
}

// The first three values go into the record, inRange is the expected result of CheckParameters,
// and the last three are what it must leave behind.
struct CheckCase {
    double delay, lowLimit, startGain;
    bool inRange;
    double delayAfter, lowLimitAfter, startGainAfter;
};

class CheckParametersTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckParametersTest, RepairsEachValueOnItsOwn) {
    const CheckCase& c = GetParam();
    TEMATConfig record(point);
    // Name and Changed differ from their defaults, so a repair done by resetting the whole record
    // would show.
    record.Name = "KEEP";
    record.Changed = true;
    record.Delay = c.delay;
    record.LowLimit = c.lowLimit;
    record.StartGain = c.startGain;
    EXPECT_EQ(record.CheckParameters(), c.inRange);
    EXPECT_EQ(record.Delay, c.delayAfter);
    EXPECT_EQ(record.LowLimit, c.lowLimitAfter);
    EXPECT_EQ(record.StartGain, c.startGainAfter);
    EXPECT_EQ(record.Name, "KEEP");
    EXPECT_TRUE(record.Changed);
}

// One bad value makes the result false but costs only itself: in the first row 0.3 and 45 become
// 0.44 and 40, while the low limit of 0.2 stays. 0.7400000000000001 lies just above the double
// 0.74 and is already refused.
INSTANTIATE_TEST_SUITE_P(
    Ranges, CheckParametersTest,
    testing::Values(CheckCase{0.3, 0.2, 45, false, 0.44, 0.2, 40},
                    CheckCase{0.44, 0, 32, true, 0.44, 0, 32},
                    CheckCase{0.74, 0.48, 40, true, 0.74, 0.48, 40},
                    // Values read from the gauge and from files are quotients.
                    CheckCase{740 / 1000.0, 12 / 25.0, 4000 / 100.0, true, 0.74, 0.48, 40},
                    CheckCase{0.7400000000000001, 0.5, 40, false, 0.44, 0.32, 40},
                    CheckCase{0.5, -0.01, 31.99, false, 0.5, 0.32, 40},
                    CheckCase{1.0, 1.0, 1.0, false, 0.44, 0.32, 40},
                    CheckCase{0.6, 0.1, 40.01, false, 0.6, 0.1, 40}));

// Shared by the delay and the gain suites, which differ in the value they set beforehand.
struct TextCase {
    const char* text;
    bool accepted;
    double after; // the previous value is 0.5 (delay) or 35 (gain)
};

class SetDelayFromTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(SetDelayFromTextTest, UnderACommaLocale) {
    const TextCase& c = GetParam();
    TEMATConfig record(comma);
    record.Delay = 0.5;
    EXPECT_EQ(record.SetDelayFromText(c.text), c.accepted) << c.text;
    EXPECT_EQ(record.Delay, c.after) << c.text;
    // Even an accepted text does not mark the record as changed.
    EXPECT_FALSE(record.Changed);
}

// Spaces around the number are ignored. "0.74" would be in range but has the wrong separator for
// this record, and an empty text is refused like any other that is no number.
INSTANTIATE_TEST_SUITE_P(Texts, SetDelayFromTextTest,
                         testing::Values(TextCase{"0,74", true, 0.74}, TextCase{"0,44", true, 0.44},
                                         TextCase{"0,741", false, 0.5},
                                         TextCase{"0,439", false, 0.5},
                                         TextCase{"0.74", false, 0.5}, TextCase{"abc", false, 0.5},
                                         TextCase{"9999", false, 0.5}, TextCase{"", false, 0.5},
                                         TextCase{" 0,6 ", true, 0.6}));

class SetStartGainFromTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(SetStartGainFromTextTest, UnderACommaLocale) {
    const TextCase& c = GetParam();
    TEMATConfig record(comma);
    record.StartGain = 35;
    EXPECT_EQ(record.SetStartGainFromText(c.text), c.accepted) << c.text;
    EXPECT_EQ(record.StartGain, c.after) << c.text;
}

// Unlike a velocity, the gain may have a fraction, so 36,5 is stored unrounded.
INSTANTIATE_TEST_SUITE_P(Texts, SetStartGainFromTextTest,
                         testing::Values(TextCase{"32", true, 32}, TextCase{"40", true, 40},
                                         TextCase{"36,5", true, 36.5}, TextCase{"31,9", false, 35},
                                         TextCase{"40,5", false, 35}, TextCase{"x", false, 35}));

TEST(TEMATConfigTest, ARefusedEntryFallsBackToTheDefaultWhenThePreviousValueWasOutOfRange) {
    TEMATConfig record(point);
    // Both previous values are out of range, so a refused entry cannot go back to them and the
    // defaults 0.44 and 40 step in.
    record.Delay = 0.9;
    record.StartGain = 50;
    EXPECT_FALSE(record.SetDelayFromText("0.8"));
    EXPECT_EQ(record.Delay, 0.44);
    EXPECT_FALSE(record.SetStartGainFromText("nope"));
    EXPECT_EQ(record.StartGain, 40);
}

using Bytes = std::array<std::uint8_t, TEMATConfig::DeviceRecordSize>;

TEST(EMATEncodingTest, DefaultsGoOutAsTheGaugeExpects) {
    TEMATConfig record(point);
    // Much longer than the 13-byte record, so that a write past its end shows up as a nonzero
    // byte.
    std::array<std::uint8_t, 257> buffer{};
    EncodeEMATConfig(record, buffer);
    // The closing slash takes the eighth name byte, so DEF_EMAT loses its T. The delay is sent in
    // thousandths, 440 or 0x01B8, the low limit in steps of 1/25, here 8, and the gain in
    // hundredths, 4000 or 0x0FA0. Two-byte values go low byte first.
    const Bytes expected{'d', 'e', 'f', '_', 'e', 'm', 'a', '/', 0xB8, 0x01, 0x08, 0xA0, 0x0F};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin()));
    EXPECT_TRUE(std::all_of(buffer.begin() + 13, buffer.end(), [](auto b) { return b == 0; }));
    // The record keeps what it laid out, and nothing else changes.
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 8, record.NameBytes.begin()));
    EXPECT_EQ(record.Name, "DEF_EMAT");
    EXPECT_FALSE(record.Changed);

    TEMATConfig back(point);
    back.Changed = true;
    DecodeEMATConfig(back, buffer);
    // The slash comes back as a space, so a name of eight letters does not survive the round trip.
    EXPECT_EQ(back.Name, "DEF_EMA ");
    EXPECT_EQ(back.Delay, 0.44);
    EXPECT_EQ(back.LowLimit, 0.32);
    EXPECT_EQ(back.StartGain, 40);
    EXPECT_TRUE(back.Changed);
}

TEST(EMATEncodingTest, BothEndsOfEveryRangeSurviveTheWire) {
    for (const double delay : {0.44, 0.74}) {
        for (const double lowLimit : {0.0, 0.48}) {
            // 36.37 is sent as 3637 and divided by 100 again, which must give the very same double
            // and not just a close one.
            for (const double gain : {32.0, 40.0, 36.37}) {
                TEMATConfig record(point);
                record.Delay = delay;
                record.LowLimit = lowLimit;
                record.StartGain = gain;
                Bytes buffer{};
                EncodeEMATConfig(record, buffer);
                TEMATConfig back(point);
                DecodeEMATConfig(back, buffer);
                EXPECT_EQ(back.Delay, delay);
                EXPECT_EQ(back.LowLimit, lowLimit);
                EXPECT_EQ(back.StartGain, gain);
            }
        }
    }
}

TEST(EMATEncodingTest, DecodesEveryBytePatternAndLeavesTheLimitsToTheCaller) {
    // 0x03E8 is 1000 and gives a delay of 1.0, 255 / 25 gives 10.2, and 0xFFFF is 65535 and gives
    // 655.35. These lie beyond the limits and are stored as they are. The nines after the slash
    // are not taken into the name.
    const Bytes buffer{'a', 'b', '/', 9, 9, 9, 9, 9, 0xE8, 0x03, 0xFF, 0xFF, 0xFF};
    TEMATConfig record(point);
    DecodeEMATConfig(record, buffer);
    EXPECT_EQ(record.Name, "AB      ");
    EXPECT_EQ(record.Delay, 1.0);
    EXPECT_EQ(record.LowLimit, 255 / 25.0);
    EXPECT_EQ(record.StartGain, 655.35);
    // NameBytes gets the cleaned name, still in lower case, with spaces in place of the slash and
    // what followed it.
    EXPECT_EQ(std::string(record.NameBytes.begin(), record.NameBytes.begin() + 8), "ab      ");
}

TEST(EMATEncodingTest, AValueThatDoesNotFitThrowsAfterTheFieldsBeforeIt) {
    TEMATConfig record(point);
    record.LowLimit = 10.3; // 257.5 steps: more than one byte holds
    Bytes buffer{};
    try {
        EncodeEMATConfig(record, buffer);
        FAIL() << "encoded";
    } catch (const RangeError& e) {
        // The message must name both the field and the value, so that the user can tell which
        // entry to correct.
        EXPECT_NE(std::string(e.what()).find("LowLimit"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("10.3"), std::string::npos) << e.what();
    }
    // Fields are written in order, so after a throw the buffer holds only part of a record.
    EXPECT_EQ(buffer[8], 0xB8); // the delay went in before
    EXPECT_EQ(buffer[11], 0);   // the gain did not
    // Back in range, so that only the negative gain can cause the next throw.
    record.LowLimit = 0.32;
    record.StartGain = -1;
    EXPECT_THROW(EncodeEMATConfig(record, buffer), RangeError);
}

} // namespace
