#include "session/TableFiles.h"

#include "session/TableOps.h"

template <typename Table>
TOutcome LoadTableFile(const std::string& path, TVersionedTable<Table>& table,
                       TValueRepairs* repairs) {
    using Ops = TTableOps<Table>;
    TFileResult loaded = Ops::Load(path, table.records, table.versions, repairs);
    if (loaded.Refused()) {
        return TOutcome::Failure(FileLoadErrorCaption, Ops::RefusedFile);
    }
    return loaded ? TOutcome::Success() : TOutcome::FileFailure(false, std::move(loaded.error));
}

template <typename Table>
TOutcome SaveTableFile(const std::string& path, TVersionedTable<Table>& table) {
    TFileResult saved = TTableOps<Table>::Save(path, table.records, table.versions);
    return saved ? TOutcome::Success() : TOutcome::FileFailure(true, std::move(saved.error));
}

template TOutcome LoadTableFile(const std::string&, TVersionedTable<TEMATConfigs>&, TValueRepairs*);
template TOutcome LoadTableFile(const std::string&, TVersionedTable<TMaterialConfigs>&,
                                TValueRepairs*);
template TOutcome SaveTableFile(const std::string&, TVersionedTable<TEMATConfigs>&);
template TOutcome SaveTableFile(const std::string&, TVersionedTable<TMaterialConfigs>&);
