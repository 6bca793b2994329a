#pragma once

#include "files/ValueRepair.h"
#include "session/Outcome.h"
#include "session/TableKind.h"

#include <string>

// Loading and saving one table with its configs versions, as every command
// that reads or writes a config file does.

// What a load (`saving` false) or a save that ended as `result` tells its
// caller: success; for a file refused at its header the table's load error
// box; else the box naming the file, the line and the reason.
template <typename Table> TOutcome FileOutcome(const TFileResult& result, bool saving);

// Loads `path` into `table` (all or nothing). A file refused at its header
// fails with the load error box; a file that cannot be read or a line that
// does not convert fails naming the file, the line and the reason.
// `repairs`, when given, lists the values replaced by their defaults.
template <typename Table>
TOutcome LoadTableFile(const std::string& path, TVersionedTable<Table>& table,
                       TValueRepairs* repairs = nullptr);

// Replaces `path` by the table's file, whole or not at all; fails naming
// the file and the reason when it cannot.
template <typename Table>
TOutcome SaveTableFile(const std::string& path, TVersionedTable<Table>& table);
