#include "sim/Unexpected.h"

#include <filesystem>
#include <stdexcept>

namespace sim {

void ThrowUnexpected(const std::string& what, std::source_location where) {
    throw std::logic_error(std::filesystem::path(where.file_name()).filename().string() + ":" +
                           std::to_string(where.line()) + ": " + what);
}

} // namespace sim
