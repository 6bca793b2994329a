#include "model/DisplayForms.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayFormsTest, DelayWithThreeDecimalsAndTheRecordsSeparator) {
    TEMATConfig record(TFormatSettings{'.'});
    EXPECT_EQ(DelayText(record), "0.440");
    record.FormatSettings.DecimalSeparator = ',';
    record.Delay = 0.74;
    EXPECT_EQ(DelayText(record), "0,740");
    record.Delay = 0.5125; // stored just below the half
    EXPECT_EQ(DelayText(record), "0,512");
}

TEST(DisplayFormsTest, StartGainPlusOneTenthRoundedTiesToEven) {
    struct Case {
        double gain;
        const char* text;
    };
    for (const Case c : {Case{40, "40"}, Case{32, "32"}, Case{36.5, "37"}, Case{36.3, "36"},
                         Case{36.4, "36"}, Case{39.9, "40"},
                         // The sum is formed in extended precision, where 37.4 + 0.1 stays
                         // below 37.5; a double sum would reach 37.5 and round to 38.
                         Case{37.4, "37"}, Case{39.4, "39"}}) {
        TEMATConfig record(TFormatSettings{','});
        record.StartGain = c.gain;
        EXPECT_EQ(StartGainText(record), c.text) << c.gain;
    }
}

TEST(DisplayFormsTest, Velocities) {
    TMaterialConfig record(TFormatSettings{','});
    EXPECT_EQ(VelocityText(record), "3240");
    EXPECT_EQ(VelocityInchText(record), "0,1275");
    record.Velocity = 9999;
    record.CheckParameters();
    record.FormatSettings.DecimalSeparator = '.';
    EXPECT_EQ(VelocityText(record), "9999");
    EXPECT_EQ(VelocityInchText(record), "0.3935");
}

TEST(DisplayFormsTest, FormatFixedForTheRangeTexts) {
    EXPECT_EQ(FormatFixed(0.44, 2, ','), "0,44");
    EXPECT_EQ(FormatFixed(0.74, 2, '.'), "0.74");
    EXPECT_EQ(FormatFixed(40, 1, ','), "40,0");
    EXPECT_EQ(FormatFixed(0.0394, 4, '.'), "0.0394");
    EXPECT_EQ(FormatFixed(9, 3, '.'), "9.000");
    EXPECT_EQ(FormatFixed(90, 0, ','), "90");
}

} // namespace
