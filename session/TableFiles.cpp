#include "session/TableFiles.h"

#include "session/TableOps.h"

template <typename Table> TOutcome FileOutcome(const TFileResult& result, bool saving) {
    if (result.Refused()) {
        return TOutcome::Failure(FileLoadErrorCaption, TTableOps<Table>::RefusedFile);
    }
    return result ? TOutcome::Success() : TOutcome::FileFailure(saving, result.error);
}

template <typename Table>
TOutcome LoadTableFile(const std::string& path, TVersionedTable<Table>& table,
                       TValueRepairs* repairs) {
    return FileOutcome<Table>(TTableOps<Table>::Load(path, table.records, table.versions, repairs),
                              false);
}

template <typename Table>
TOutcome SaveTableFile(const std::string& path, TVersionedTable<Table>& table) {
    return FileOutcome<Table>(TTableOps<Table>::Save(path, table.records, table.versions), true);
}

template TOutcome FileOutcome<TEMATConfigs>(const TFileResult&, bool);
template TOutcome FileOutcome<TMaterialConfigs>(const TFileResult&, bool);
template TOutcome LoadTableFile(const std::string&, TVersionedTable<TEMATConfigs>&, TValueRepairs*);
template TOutcome LoadTableFile(const std::string&, TVersionedTable<TMaterialConfigs>&,
                                TValueRepairs*);
template TOutcome SaveTableFile(const std::string&, TVersionedTable<TEMATConfigs>&);
template TOutcome SaveTableFile(const std::string&, TVersionedTable<TMaterialConfigs>&);
