#pragma once

#include "sim/SimState.h"

namespace sim {

// What a gauge holds when it leaves the factory: attached, type 5, versions
// 1 0 0, no faults, and a table of common probes and materials.
SimState FactoryState();

} // namespace sim
