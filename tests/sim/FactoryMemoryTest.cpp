#include "tests/sim/SimFixture.h"

#include <cmath>
#include <map>
#include <set>

namespace simtest {
namespace {

using FactoryMemoryTest = SimFixture;

// The name places before "/": lower-case Windows-1251, no "/" inside.
std::string NameOf(const std::vector<std::uint8_t>& record, std::size_t places) {
    EXPECT_EQ(record[places - 1], '/');
    std::string name(record.begin(), record.begin() + static_cast<long>(places - 1));
    for (const char c : name) {
        const auto b = static_cast<std::uint8_t>(c);
        EXPECT_FALSE((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDF) || b == 0xA8 || b == '/' ||
                     b < 0x20)
            << "byte " << int{b} << " in \"" << name << "\"";
    }
    EXPECT_NE(name[0], ' ') << "a name, not padding";
    return name;
}

int Word(const std::vector<std::uint8_t>& record, std::size_t at) {
    return record[at] | record[at + 1] << 8;
}

TEST_F(FactoryMemoryTest, ProbesHaveDistinctNamesAndVariedValuesInRange) {
    std::set<std::string> names;
    std::set<int> delays, lowLimits, gains;
    for (const std::string& hex : Dump("emat")) {
        const std::vector<std::uint8_t> record = Bytes(hex);
        ASSERT_EQ(record.size(), 13u);
        names.insert(NameOf(record, 8));
        delays.insert(Word(record, 8));
        lowLimits.insert(record[10]);
        gains.insert(Word(record, 11));
    }
    EXPECT_EQ(names.size(), 20u);
    EXPECT_GE(*delays.begin(), 440);
    EXPECT_LE(*delays.rbegin(), 740);
    EXPECT_LE(*lowLimits.rbegin(), 12);
    EXPECT_GE(*gains.begin(), 3200);
    EXPECT_LE(*gains.rbegin(), 4000);
    EXPECT_GE(delays.size(), 15u);
    EXPECT_GE(lowLimits.size(), 10u);
    EXPECT_GE(gains.size(), 15u);
}

TEST_F(FactoryMemoryTest, MaterialsHaveDistinctNamesAndTheirCommonVelocities) {
    std::set<std::string> names;
    std::set<int> velocities;
    std::map<std::string, int> byName;
    for (const std::string& hex : Dump("materials")) {
        const std::vector<std::uint8_t> record = Bytes(hex);
        ASSERT_EQ(record.size(), 15u);
        const std::string name = NameOf(record, 10);
        const int velocity = Word(record, 10);
        names.insert(name);
        velocities.insert(velocity);
        byName[name.substr(0, name.find_last_not_of(' ') + 1)] = velocity;
        EXPECT_GE(velocity, 1000) << name;
        EXPECT_LE(velocity, 9999) << name;
        // Inches per microsecond in ten-thousandths, 24 bits.
        EXPECT_EQ(Word(record, 12), std::lround(velocity * 0.3935794542536115569)) << name;
        EXPECT_EQ(record[14], 0) << name;
    }
    EXPECT_EQ(names.size(), 60u);
    EXPECT_GE(velocities.size(), 40u);
    for (const auto& [name, velocity] : std::map<std::string, int>{{"steel", 5920},
                                                                   {"aluminium", 6320},
                                                                   {"copper", 4660},
                                                                   {"brass", 4430},
                                                                   {"titanium", 6070},
                                                                   {"lead", 2160},
                                                                   {"plexiglas", 2730}}) {
        EXPECT_EQ(byName[name], velocity) << name;
    }
    EXPECT_EQ(byName["\xF1\xF2\xE0\xEB\xFC 20"], 5920) << "Cyrillic names, Windows-1251";
}

} // namespace
} // namespace simtest
