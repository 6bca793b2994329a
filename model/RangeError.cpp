#include "model/RangeError.h"

#include <filesystem>

namespace {
std::string located(const std::string& what, const std::source_location& where) {
    return std::filesystem::path(where.file_name()).filename().string() + ":" +
           std::to_string(where.line()) + ": " + what;
}
} // namespace

RangeError::RangeError(const std::string& what, std::source_location where)
    : std::range_error(located(what, where)) {}
