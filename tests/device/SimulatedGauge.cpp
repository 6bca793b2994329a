/*
 * Starts a new simulated gauge before each test, resets it and empties its call trace, and picks
 * single stored records out of a dump.
 */
#include "SimulatedGauge.h"

namespace fs = std::filesystem;

void SimulatedGauge::SetUp() {
    gauge.emplace();
    home = gauge->Folder();
    sim("reset");
    clearTrace();
}

std::string SimulatedGauge::stored(const std::string& table, int number) {
    const std::vector<std::string> records = gauge->Dump(table);
    // Records count from 1, so 0 and anything past the dump fail the test and give an empty
    // string.
    if (number < 1 || static_cast<std::size_t>(number) > records.size()) {
        ADD_FAILURE() << "no record " << number << " in the " << table << " dump";
        return {};
    }
    return records[static_cast<std::size_t>(number) - 1];
}

TLinkLibrarySearch SimulatedGauge::simulatorSearch() const {
    return TLinkLibrarySearch{{fs::path(VELQUIN_SIM_LIBRARY).parent_path().string()}, false};
}
