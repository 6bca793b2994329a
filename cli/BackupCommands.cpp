// backups: the gauge's tables that sends saved before their first write.
#include "cli/CommandSupport.h"
#include "cli/TextTable.h"
#include "session/Backups.h"
#include "session/TableOps.h"

#include <map>

namespace {

// How many records of each backup differ from the gauge's table of its kind,
// by the path; the gauge is read once for the kind. A backup that cannot be
// loaded gets no count and a warning.
template <typename Table>
void countDiffering(TCommand& command, TSession& session, const std::vector<TBackupFile>& backups,
                    std::map<std::filesystem::path, std::string>& counts) {
    const bool any = std::any_of(backups.begin(), backups.end(), [](const TBackupFile& backup) {
        return backup.name.kind == TTableOps<Table>::Kind;
    });
    if (!any) {
        return;
    }
    if (const TOutcome read = session.ReadGaugeTable<Table>(); !read) {
        command.err() << "warning: the " << KindName(TTableOps<Table>::Kind)
                      << " backups are listed without the records that differ: "
                      << command.boxText(read) << "\n";
        return;
    }
    for (const TBackupFile& backup : backups) {
        if (backup.name.kind != TTableOps<Table>::Kind) {
            continue;
        }
        try {
            const TVersionedTable<Table> loaded = command.load<Table>(backup.path.string());
            if (const auto differing = session.CountDiffering(loaded.records)) {
                counts[backup.path] = std::to_string(*differing);
            }
        } catch (const CommandFailure& failure) {
            command.err() << "warning: " << failure.message << "\n";
        }
    }
}

} // namespace

int RunBackups(TCommand& command, const ParsedArguments&) {
    const TBackupFolder where = BackupFolderOf(TBackupSettings{});
    if (where.folder.empty()) {
        throw CommandFailure{ExitUsage, "no backups folder: " + TerminalSafe(where.problem.Text(
                                                                    command.context().language))};
    }
    platform::Problem unreadable;
    const std::vector<TBackupFile> backups = ListBackups(where.folder, &unreadable);
    if (unreadable) {
        throw CommandFailure{ExitUsage,
                             "the backups cannot be listed: " +
                                 TerminalSafe(unreadable.Text(command.context().language))};
    }
    if (backups.empty()) {
        command.out() << "no backups in " << TerminalSafe(where.folder.string()) << "\n";
        return ExitSuccess;
    }

    std::map<std::filesystem::path, std::string> counts;
    TDeviceSession device(command);
    try {
        device.open();
        countDiffering<TEMATConfigs>(command, device.session(), backups, counts);
        countDiffering<TMaterialConfigs>(command, device.session(), backups, counts);
    } catch (const CommandFailure& failure) {
        command.err() << "warning: the backups are listed without the records that differ from "
                         "the gauge's table: "
                      << failure.message << "\n";
    }

    std::vector<std::vector<std::string>> rows{{"time", "kind", "differ", "backup"}};
    for (const TBackupFile& backup : backups) {
        const auto count = counts.find(backup.path);
        rows.push_back({StampText(backup.name.stamp), std::string(KindName(backup.name.kind)),
                        count != counts.end() ? count->second : "-",
                        TerminalSafe(backup.path.string())});
    }
    command.out() << AlignedRows(rows, {true, true, false, true});
    return ExitSuccess;
}
