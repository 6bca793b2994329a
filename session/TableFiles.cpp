#include "session/TableFiles.h"

#include "session/TableOps.h"

template <typename Table>
TOutcome LoadTableFile(const std::string& path, TVersionedTable<Table>& table,
                       TValueRepairs* repairs) {
    using Ops = TTableOps<Table>;
    if (!Ops::Load(path, table.records, table.versions, repairs)) {
        return TOutcome::Failure(FileLoadErrorCaption, Ops::RefusedFile);
    }
    return TOutcome::Success();
}

template <typename Table>
void SaveTableFile(const std::string& path, TVersionedTable<Table>& table) {
    TTableOps<Table>::Save(path, table.records, table.versions);
}

template TOutcome LoadTableFile(const std::string&, TVersionedTable<TEMATConfigs>&, TValueRepairs*);
template TOutcome LoadTableFile(const std::string&, TVersionedTable<TMaterialConfigs>&,
                                TValueRepairs*);
template void SaveTableFile(const std::string&, TVersionedTable<TEMATConfigs>&);
template void SaveTableFile(const std::string&, TVersionedTable<TMaterialConfigs>&);
