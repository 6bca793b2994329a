#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

// The simulator's link library as a test program has it built: in the
// convention it declares and, on 32-bit Windows, in __cdecl too
// (device/LinkFunction.h). The program's build defines VELQUIN_SIM_LIBRARY,
// and VELQUIN_SIM_CDECL_LIBRARY where there is that second build.
struct SimulatorBuild {
    const char* name;
    const char* library;
};

inline std::vector<SimulatorBuild> SimulatorBuilds() {
    std::vector<SimulatorBuild> all{{"declared", VELQUIN_SIM_LIBRARY}};
#ifdef VELQUIN_SIM_CDECL_LIBRARY
    all.push_back({"cdecl", VELQUIN_SIM_CDECL_LIBRARY});
#endif
    return all;
}

// How GoogleTest names a row in its messages.
inline void PrintTo(const SimulatorBuild& build, std::ostream* out) {
    *out << build.name << " " << build.library;
}

// The row names of a table over SimulatorBuilds().
inline std::string SimulatorBuildName(const testing::TestParamInfo<SimulatorBuild>& row) {
    return row.param.name;
}

} // namespace testsupport
