#pragma once

#include "model/MaterialConfigUnit.h"
#include "model/ProbeConfigUnit.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The gauge's two tables. Record n (numbered from 1) is element n - 1.
inline constexpr std::size_t EMATConfigCount = 20;
inline constexpr std::size_t MaterialConfigCount = 60;
using TEMATConfigs = std::array<TEMATConfig, EMATConfigCount>;
using TMaterialConfigs = std::array<TMaterialConfig, MaterialConfigCount>;

// A table of defaults whose records all read and show numbers in `settings`.
template <typename Table> Table MakeConfigTable(const TFormatSettings& settings) {
    Table table;
    for (auto& record : table) {
        record = typename Table::value_type(settings);
    }
    return table;
}

// The configs versions that the gauge's identify reply gives and that every
// config file carries.
struct TConfigsVersions {
    std::uint8_t ConfigsMajorVersion = 0;
    std::uint8_t ConfigsMinorVersion = 0;
    std::uint8_t ConfigsLocalVersion = 0;

    friend bool operator==(const TConfigsVersions&, const TConfigsVersions&) = default;
};
