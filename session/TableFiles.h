#pragma once

#include "files/ValueRepair.h"
#include "session/Outcome.h"
#include "session/TableKind.h"

#include <string>

// Loading and saving one table with its configs versions, as every command
// that reads or writes a config file does.

// Loads `path` into `table` (all or nothing). A file refused at its header
// fails with the load error box; a file that cannot be read or a line that
// does not convert throws ConfigFileError. `repairs`, when given, lists the
// values replaced by their defaults.
template <typename Table>
TOutcome LoadTableFile(const std::string& path, TVersionedTable<Table>& table,
                       TValueRepairs* repairs = nullptr);

// Replaces `path` by the table's file, whole or not at all; throws
// ConfigFileError when it cannot.
template <typename Table>
void SaveTableFile(const std::string& path, TVersionedTable<Table>& table);
