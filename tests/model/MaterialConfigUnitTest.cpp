/*
 * Pins down the material record: its defaults, the conversion between m/s and in/us, the repair of
 * values out of range, the entry of text and the 15-byte device form. Velocity is the leading
 * value: CheckParameters recomputes VelocityInch from it, while the text setters and the decoder
 * fill the fields without bringing the two in step. Text is read with the separator in the
 * record's FormatSettings. Encoding also writes the laid-out name back into the record, so it
 * needs a record it may change.
 */
#include "model/MaterialConfigUnit.h"
#include "model/RangeError.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace {

const TFormatSettings comma{','};
const TFormatSettings point{'.'};

TEST(VelocityInchTest, TheFactorAndItsDerivedValues) {
    // The extended value nearest the decimal constant.
    EXPECT_EQ(VelocityInchFactor, 0.03935794542536115569L);
    // The factor carries more digits than a double holds, so passing it through double must change
    // it. This fails on a platform where long double is no wider than double.
    EXPECT_NE(static_cast<long double>(static_cast<double>(VelocityInchFactor)),
              VelocityInchFactor);
    // The factor is the in/us value of 1000 m/s, so 3240 m/s gives 3.24 times it, about 0.12752.
    EXPECT_EQ(VelocityInchFromVelocity(3240), 0.12751974317817014);
    EXPECT_EQ(VelocityInchFromVelocity(9999), static_cast<double>(0.39354009630818619574L));
    EXPECT_EQ(VelocityInchFromVelocity(1000), static_cast<double>(VelocityInchFactor));
    EXPECT_EQ(VelocityInchFromVelocity(5920), 0.23299903691813803);
    // The compile-time limits are the run-time conversions.
    volatile std::uint16_t low = 1000, high = 9999;
    // low and high are volatile so that the compiler cannot work these calls out in advance; the
    // limits are compared with a conversion really done at run time.
    EXPECT_EQ(TMaterialConfig::VelocityInchLow, VelocityInchFromVelocity(low));
    EXPECT_EQ(TMaterialConfig::VelocityInchHigh, VelocityInchFromVelocity(high));
}

TEST(VelocityInchTest, BackToMetresPerSecondRoundsToTheNearest) {
    EXPECT_EQ(VelocityFromVelocityInch(0.2), 5082);
    EXPECT_EQ(VelocityFromVelocityInch(TMaterialConfig::VelocityInchLow), 1000);
    EXPECT_EQ(VelocityFromVelocityInch(TMaterialConfig::VelocityInchHigh), 9999);
    // 0.0394 works out at about 1001.07 m/s and 0.3935 at about 9997.98, so the limits cut to four
    // decimals do not lead back to 1000 and 9999.
    EXPECT_EQ(VelocityFromVelocityInch(0.0394), 1001);
    EXPECT_EQ(VelocityFromVelocityInch(0.3935), 9998);
}

TEST(TMaterialConfigTest, StartsWithTheDefaults) {
    const TMaterialConfig record(comma);
    EXPECT_EQ(record.Name, "DEF_MATER");
    EXPECT_EQ(record.Velocity, 3240);
    EXPECT_EQ(record.VelocityInch, 0.12751974317817014);
    EXPECT_FALSE(record.Changed);
    EXPECT_EQ(record.FormatSettings.DecimalSeparator, ',');
    EXPECT_EQ(record.NameBytes, (std::array<std::uint8_t, 12>{}));
    EXPECT_EQ(TMaterialConfig().FormatSettings.DecimalSeparator, '.');
}

TEST(TMaterialConfigTest, CheckParametersAlwaysDerivesTheInchVelocity) {
    TMaterialConfig record(point);
    record.Name = "KEEP";
    // 500 is below the lower limit of 1000, so the default replaces it, and the inch value then
    // follows from 3240 instead of the 0.3 set here.
    record.Velocity = 500;
    record.VelocityInch = 0.3;
    EXPECT_FALSE(record.CheckParameters());
    EXPECT_EQ(record.Velocity, 3240);
    EXPECT_EQ(record.VelocityInch, 0.12751974317817014);
    EXPECT_EQ(record.Name, "KEEP");

    // Both values are in range here, yet 0.2 is still overwritten, because 5082 m/s is about
    // 0.200017 in/us.
    record.Velocity = 5082;
    record.VelocityInch = 0.2;
    EXPECT_TRUE(record.CheckParameters());
    EXPECT_EQ(record.VelocityInch, VelocityInchFromVelocity(5082));

    for (const std::uint16_t v : {std::uint16_t{999}, std::uint16_t{10000}, std::uint16_t{0}}) {
        record.Velocity = v;
        EXPECT_FALSE(record.CheckParameters()) << v;
        EXPECT_EQ(record.Velocity, 3240) << v;
    }
    for (const std::uint16_t v : {std::uint16_t{1000}, std::uint16_t{9999}}) {
        record.Velocity = v;
        EXPECT_TRUE(record.CheckParameters()) << v;
        EXPECT_EQ(record.Velocity, v);
    }
}

// accepted is what the setter must return, and after is the velocity it must leave in the record.
struct VelocityCase {
    const char* text;
    bool accepted;
    std::uint16_t after; // previous velocity 4000
};

class SetVelocityFromTextTest : public testing::TestWithParam<VelocityCase> {};

TEST_P(SetVelocityFromTextTest, ReadsWholeMetresPerSecond) {
    const VelocityCase& c = GetParam();
    TMaterialConfig record(comma);
    record.Velocity = 4000;
    record.VelocityInch = 0.25;
    EXPECT_EQ(record.SetVelocityFromText(c.text), c.accepted) << c.text;
    EXPECT_EQ(record.Velocity, c.after) << c.text;
    EXPECT_EQ(record.VelocityInch, 0.25); // the editor brings it in step, not the setter
}

// A space inside the number is skipped, so "3 240" reads as 3240. A sign or a fraction is refused,
// even with the record's own comma. Refused texts leave 4000 because that value is in range.
INSTANTIATE_TEST_SUITE_P(
    Texts, SetVelocityFromTextTest,
    testing::Values(VelocityCase{"3 240", true, 3240}, VelocityCase{"1000", true, 1000},
                    VelocityCase{"9999", true, 9999}, VelocityCase{"999", false, 4000},
                    VelocityCase{"10000", false, 4000}, VelocityCase{"-5920", false, 4000},
                    VelocityCase{"59,2", false, 4000}, VelocityCase{"", false, 4000},
                    VelocityCase{"steel", false, 4000}));

TEST(TMaterialConfigTest, ARefusedVelocityFallsBackToTheDefaultWhenThePreviousWasOutOfRange) {
    TMaterialConfig record(point);
    // 12 is out of range itself, so the refusal cannot keep it and puts in the default.
    record.Velocity = 12;
    EXPECT_FALSE(record.SetVelocityFromText("50"));
    EXPECT_EQ(record.Velocity, 3240);
    record.VelocityInch = 0.5;
    EXPECT_FALSE(record.SetVelocityInchFromText("x"));
    EXPECT_EQ(record.VelocityInch, 0.12751974317817014);
}

struct InchCase {
    const char* text;
    bool accepted;
    double after; // previous 0.25
};

class SetVelocityInchFromTextTest : public testing::TestWithParam<InchCase> {};

TEST_P(SetVelocityInchFromTextTest, ReadsWithTheRecordsSeparator) {
    const InchCase& c = GetParam();
    TMaterialConfig record(comma);
    record.VelocityInch = 0.25;
    EXPECT_EQ(record.SetVelocityInchFromText(c.text), c.accepted) << c.text;
    EXPECT_EQ(record.VelocityInch, c.after) << c.text;
    // Velocity stays as it was, so the fields disagree after an accepted text. Running
    // CheckParameters now would replace the entered inch value with the one derived from 3240.
    EXPECT_EQ(record.Velocity, 3240);
}

// The limits are about 0.039358 and 0.39354, so 0,0394 and 0,3935 are the outermost four-decimal
// entries that still pass. "0.2" fails only for its point, as this record reads a comma.
INSTANTIATE_TEST_SUITE_P(
    Texts, SetVelocityInchFromTextTest,
    testing::Values(InchCase{"0,2", true, 0.2}, InchCase{"0,0394", true, 0.0394},
                    InchCase{"0,3935", true, 0.3935}, InchCase{"0,03", false, 0.25},
                    InchCase{"0,4", false, 0.25}, InchCase{"0,0393", false, 0.25},
                    InchCase{"0,3936", false, 0.25}, InchCase{"0.2", false, 0.25}));

TEST(TMaterialConfigTest, TheExactEquivalentsOfTheVelocityLimitsAreAccepted) {
    TMaterialConfig record(point);
    record.VelocityInch = TMaterialConfig::VelocityInchLow;
    EXPECT_TRUE(TMaterialConfig::VelocityInchInRange(record.VelocityInch));
    EXPECT_TRUE(TMaterialConfig::VelocityInchInRange(TMaterialConfig::VelocityInchHigh));
    // The nearest double beyond either limit is already refused: the comparison has no tolerance.
    EXPECT_FALSE(TMaterialConfig::VelocityInchInRange(
        std::nextafter(TMaterialConfig::VelocityInchHigh, 1.0)));
    EXPECT_FALSE(TMaterialConfig::VelocityInchInRange(
        std::nextafter(TMaterialConfig::VelocityInchLow, 0.0)));
}

using Bytes = std::array<std::uint8_t, TMaterialConfig::DeviceRecordSize>;

TEST(MaterialEncodingTest, DefaultsAndTheTopOfTheRange) {
    TMaterialConfig record(point);
    Bytes buffer{};
    EncodeMaterialConfig(record, buffer);
    // The name goes out in lower case, closed by a slash. Numbers go low byte first: 3240 is
    // 0x0CA8, and 0.12752 in/us times 10000 rounds to 1275, which is 0x04FB.
    EXPECT_EQ(buffer, (Bytes{'d', 'e', 'f', '_', 'm', 'a', 't', 'e', 'r', '/', 0xA8, 0x0C, 0xFB,
                             0x04, 0x00}));
    EXPECT_EQ(std::string(record.NameBytes.begin(), record.NameBytes.begin() + 10), "def_mater/");

    record.Velocity = 9999;
    // The encoder sends the stored VelocityInch, so without this call the bytes would still hold
    // 1275. Now 9999 is 0x270F and 3935 is 0x0F5F.
    record.CheckParameters();
    EncodeMaterialConfig(record, buffer);
    EXPECT_EQ(buffer[10], 0x0F);
    EXPECT_EQ(buffer[11], 0x27);
    EXPECT_EQ(buffer[12], 0x5F);
    EXPECT_EQ(buffer[13], 0x0F);
    EXPECT_EQ(buffer[14], 0x00);
}

TEST(MaterialEncodingTest, DecodingIgnoresByte14) {
    // The name ends at the slash, and the bytes 1 to 4 behind it are dropped in favour of spaces.
    // 0x1720 is 5920, and 0x091A is 2330, read as 0.233 from its own bytes and not derived from
    // the velocity.
    Bytes buffer{'s', 't', 'e', 'e', 'l', '/', 1, 2, 3, 4, 0x20, 0x17, 0x1A, 0x09, 0x00};
    TMaterialConfig plain(point);
    DecodeMaterialConfig(plain, buffer);
    buffer[14] = 0x7F;
    TMaterialConfig withByte14(point);
    DecodeMaterialConfig(withByte14, buffer);
    for (const auto* record : {&plain, &withByte14}) {
        EXPECT_EQ(record->Name, "STEEL     ");
        EXPECT_EQ(record->Velocity, 5920);
        EXPECT_EQ(record->VelocityInch, 0.233);
    }
}

TEST(MaterialEncodingTest, AnInchVelocityBelowZeroIsRefused) {
    TMaterialConfig record(point);
    record.VelocityInch = -0.5;
    Bytes buffer{};
    EXPECT_THROW(EncodeMaterialConfig(record, buffer), RangeError);
    EXPECT_EQ(buffer[10], 0xA8); // the velocity before it was written
}

} // namespace
