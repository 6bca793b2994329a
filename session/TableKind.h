#pragma once

#include "model/ConfigTables.h"

#include <optional>
#include <string>
#include <string_view>

enum class TableKind { EMAT, Materials };

// "emat" or "materials", as the commands spell it.
std::string_view KindName(TableKind kind);
std::optional<TableKind> KindNamed(std::string_view name);
// The kind a file name's extension tells (".ecf", ".mcf", any case), if any.
std::optional<TableKind> KindOfFile(const std::string& fileName);

// One table with the versions that travel with it, as a file or the gauge has it.
template <typename Table> struct TVersionedTable {
    Table records;
    TConfigsVersions versions;
};
