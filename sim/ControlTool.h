#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace sim {

// The `velquin-sim` command line: `args` without the program name. Returns
// the exit code: 0 done, 1 the state could not be read or written, 2 bad
// arguments (nothing changed then).
int RunControlTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The same, with a fault of the tool itself told on `err` and answered 1.
int RunControlToolReporting(const std::vector<std::string>& args, std::ostream& out,
                            std::ostream& err);

} // namespace sim
