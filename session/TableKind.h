#pragma once

#include "model/ConfigTables.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

enum class TableKind { EMAT, Materials };

template <typename Table>
inline constexpr TableKind TTableKindOf =
    std::is_same_v<Table, TEMATConfigs> ? TableKind::EMAT : TableKind::Materials;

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
