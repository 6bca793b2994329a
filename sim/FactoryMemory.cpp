/*
 * Builds the state of a new gauge by writing two built-in tables into its memory records.
 * FactoryState takes the rows in turn, asks the state for the record of the same number and fills
 * it in place: the name through putName and windows1251, then the numbers, low byte first, through
 * putLittleEndian. The positions passed there are the record layout. A name that cannot be
 * converted or does not fit ends the build through ThrowUnexpected.
 */
#include "sim/FactoryMemory.h"

#include "sim/Unexpected.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace sim {
namespace {

struct Probe {
    std::string_view name; // UTF-8 here, Windows-1251 in the gauge
    int delayNs;
    int lowLimitSteps; // 0.04 µs each
    int gainHundredthsDb;
};

struct Material {
    std::string_view name;
    int velocity; // m/s
};

// The row order sets the record number: the first row becomes record 1. A name may take at most 7
// bytes once converted, since putName gets 8 places and keeps the last for the slash.
constexpr Probe probes[] = {
    {"std-5", 560, 4, 3600},  {"std-10", 600, 5, 3650},  {"thin-2", 440, 2, 3300},
    {"thin-3", 470, 3, 3350}, {"pipe-8", 620, 6, 3720},  {"pipe-12", 650, 7, 3800},
    {"plate", 580, 5, 3560},  {"hot-300", 700, 9, 3900}, {"hot-500", 740, 12, 4000},
    {"coat-1", 530, 8, 3480}, {"coat-2", 545, 10, 3520}, {"weld", 610, 4, 3680},
    {"rail", 660, 6, 3760},   {"boiler", 690, 11, 3840}, {"tank", 635, 7, 3700},
    {"tube-4", 500, 3, 3400}, {"rough", 720, 12, 3950},  {"mini", 455, 0, 3200},
    {"эмап-1", 590, 5, 3610}, {"эмап-2", 640, 8, 3740},
};

// Names here may take 9 converted bytes. 12х18н10т just fits: it is 12 bytes in UTF-8 but 9 in
// Windows-1251.
constexpr Material materials[] = {
    {"steel", 5920},     {"aluminium", 6320}, {"copper", 4660},    {"brass", 4430},
    {"titanium", 6070},  {"stainless", 5790}, {"cast iron", 4600}, {"nickel", 5630},
    {"lead", 2160},      {"tin", 3320},       {"zinc", 4170},      {"magnesium", 5770},
    {"tungsten", 5220},  {"silver", 3600},    {"gold", 3240},      {"plexiglas", 2730},
    {"polyethyl", 2340}, {"glass", 5640},     {"bronze", 3530},    {"cadmium", 2780},
    {"chromium", 6650},  {"cobalt", 5880},    {"iron", 5900},      {"epoxy", 2540},
    {"germanium", 5410}, {"inconel", 5820},   {"molybden", 6250},  {"monel", 5350},
    {"nylon", 2620},     {"platinum", 3960},  {"polystyre", 2350}, {"pvc", 2395},
    {"quartz", 5760},    {"silicon", 8430},   {"tantalum", 4100},  {"teflon", 1350},
    {"uranium", 3370},   {"vanadium", 6000},  {"zirconium", 4650}, {"niobium", 4920},
    {"hastelloy", 5840}, {"duralumin", 6350}, {"rubber", 1610},    {"ice", 3980},
    {"water", 1480},     {"oil", 1740},       {"glycerin", 1920},  {"st 1020", 5890},
    {"st 4340", 5850},   {"ss 302", 5660},    {"ss 347", 5740},    {"porcelain", 5870},
    {"concrete", 3700},  {"bismuth", 2180},   {"сталь 20", 5920},  {"сталь 45", 5900},
    {"12х18н10т", 5720}, {"чугун", 4600},     {"латунь", 4430},    {"д16т", 6350},
};

// FactoryState loops to 20 and 60 as plain numbers, so a row added or dropped without changing
// them stops the build instead of being skipped or read past the end.
static_assert(std::size(probes) == 20 && std::size(materials) == 60);

// Inches per microsecond for one metre per second.
constexpr long double velocityInchFactor = 0.03935794542536115569L / 1000;

// The gauge stores names as Windows-1251 bytes; the factory names use ASCII
// and lower-case Cyrillic only.
std::string windows1251(std::string_view utf8) {
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
            continue;
        }
        // Joins a two-byte UTF-8 sequence: D1 8D gives 0x11 << 6 | 0x0D = 0x44D, which becomes
        // byte 0xFD below. A longer sequence, or a lead byte with nothing after it, gives 0 and is
        // refused.
        const unsigned codePoint =
            i + 1 < utf8.size() && (lead & 0xE0) == 0xC0
                ? (lead & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu)
                : 0;
        // Steps over the second byte; the loop's own step then reaches the next character.
        ++i;
        if (codePoint >= 0x430 && codePoint <= 0x44F) {
            bytes += static_cast<char>(0xE0 + (codePoint - 0x430));
        } else if (codePoint == 0x451) {
            bytes += static_cast<char>(0xB8);
        } else {
            ThrowUnexpected("factory name \"" + std::string(utf8) + "\" has code point " +
                            std::to_string(codePoint));
        }
    }
    return bytes;
}

// The name in places 0 to size - 2, padded with spaces, "/" in the last place.
void putName(std::span<std::uint8_t> record, std::size_t places, std::string_view utf8) {
    const std::string name = windows1251(utf8);
    if (name.size() > places - 1) {
        ThrowUnexpected("factory name \"" + std::string(utf8) + "\" has " +
                        std::to_string(name.size()) + " bytes");
    }
    for (std::size_t i = 0; i + 1 < places; ++i) {
        record[i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : ' ';
    }
    record[places - 1] = '/';
}

void putLittleEndian(std::span<std::uint8_t> record, std::size_t position, std::size_t bytes,
                     long value) {
    // Bits of the value above the given number of bytes are dropped silently. 560 in two bytes is
    // stored as hex 30 02.
    for (std::size_t i = 0; i < bytes; ++i) {
        record[position + i] = static_cast<std::uint8_t>(value >> (8 * i) & 0xFF);
    }
}

} // namespace

SimState FactoryState() {
    SimState state;
    for (int n = 1; n <= 20; ++n) {
        const Probe& probe = probes[n - 1];
        const std::span<std::uint8_t> record = state.Record(Table::Emat, n);
        putName(record, 8, probe.name);
        putLittleEndian(record, 8, 2, probe.delayNs);
        putLittleEndian(record, 10, 1, probe.lowLimitSteps);
        putLittleEndian(record, 11, 2, probe.gainHundredthsDb);
    }
    for (int n = 1; n <= 60; ++n) {
        const Material& material = materials[n - 1];
        const std::span<std::uint8_t> record = state.Record(Table::Material, n);
        putName(record, 10, material.name);
        putLittleEndian(record, 10, 2, material.velocity);
        // Ten-thousandths of an inch per microsecond, rounded to the nearest. Steel's 5920 m/s
        // comes to 2329.99, so 2330 is stored, as hex 1A 09 00.
        putLittleEndian(record, 12, 3, std::lround(material.velocity * velocityInchFactor * 10000));
    }
    return state;
}

} // namespace sim
