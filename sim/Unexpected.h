#pragma once

#include <source_location>
#include <string>

namespace sim {

// A fault of the simulator itself rather than of what it was given; the
// message names the place and the value.
[[noreturn]] void ThrowUnexpected(const std::string& what,
                                  std::source_location where = std::source_location::current());

} // namespace sim
