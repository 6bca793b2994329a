// diff: the fields that differ between two files of one kind.
#include "cli/CommandSupport.h"
#include "cli/Json.h"
#include "files/RecordFields.h"
#include "session/TableDiff.h"
#include "session/TableOps.h"

namespace {

// The fields of record `n` that differ, one line each; how many.
template <typename Record>
int diffRecords(TCommand& command, std::size_t n, const Record& left, const Record& right) {
    std::ostream& out = command.out();
    int differences = 0;
    if (FieldDiffers(left, right, TCellEdit::NameField)) {
        out << "record " << n << " name: " << TerminalSafe(JsonString(command.utf8(left.Name)))
            << " | " << TerminalSafe(JsonString(command.utf8(right.Name))) << "\n";
        ++differences;
    }
    const auto& fields = FieldsOf<Record>();
    for (std::size_t f = 0; f < fields.size(); ++f) {
        const auto& field = fields[f];
        if (FieldDiffers(left, right, f)) {
            out << "record " << n << " " << field.key << ": " << ValueText(field, field.get(left))
                << " | " << ValueText(field, field.get(right)) << "\n";
            ++differences;
        }
    }
    return differences;
}

template <typename Table>
int diffTables(TCommand& command, const TVersionedTable<Table>& a,
               const TVersionedTable<Table>& b) {
    int differences = 0;
    if (!(a.versions == b.versions)) {
        command.out() << "versions: " << VersionsText(a.versions) << " | "
                      << VersionsText(b.versions) << "\n";
        ++differences;
    }
    for (std::size_t n = 1; n <= a.records.size(); ++n) {
        differences += diffRecords(command, n, a.records[n - 1], b.records[n - 1]);
    }
    return differences == 0 ? ExitSuccess : ExitDifferences;
}

// The file against the gauge's table, read once, each record as the gauge
// would hold it were it sent: a record differs exactly when a send
// --only-different would send it.
int diffWithGauge(TCommand& command, const ParsedArguments& args) {
    if (args.positional.size() != 1) {
        throw CommandFailure{ExitUsage, "diff --gauge takes one FILE"};
    }
    const std::string& file = args.positional[0];
    return WithTableOfKind(KindFor(args, file), [&](auto* k) {
        using Table = std::remove_pointer_t<decltype(k)>;
        const TVersionedTable<Table> loaded = command.load<Table>(file);
        TDeviceSession device(command);
        device.openIdentified();
        TSession& session = device.session();
        command.deviceOperation(session.ReadGaugeTable<Table>());
        const TVersionedTable<Table> held = *session.GaugeTable<Table>();
        const std::vector<bool> differs = *session.DifferingRecords(loaded.records);
        if (!(loaded.versions == held.versions)) {
            // A send writes records, never the versions: not a difference.
            command.err() << "note: the file's configs versions " << VersionsText(loaded.versions)
                          << " are not the gauge's " << VersionsText(held.versions)
                          << "; a send does not change them\n";
        }
        int differing = 0;
        for (std::size_t n = 1; n <= loaded.records.size(); ++n) {
            if (!differs[n - 1]) {
                continue;
            }
            ++differing;
            const auto sent = TSession::AsGaugeHolds<Table>(loaded.records[n - 1]);
            if (diffRecords(command, n, sent, held.records[n - 1]) == 0) {
                command.out() << "record " << n
                              << ": bytes differ that no field shows (the case of the name, or "
                                 "what the gauge holds after its end)\n";
            }
        }
        return differing == 0 ? ExitSuccess : ExitDifferences;
    });
}

} // namespace

int RunDiff(TCommand& command, const ParsedArguments& args) {
    if (args.has("--gauge")) {
        return diffWithGauge(command, args);
    }
    if (args.positional.size() != 2) {
        throw CommandFailure{ExitUsage, "diff takes two files, or one with --gauge"};
    }
    const std::string& a = args.positional[0];
    const std::string& b = args.positional[1];
    const TableKind kind = KindFor(args, a);
    if (args.value("--kind").empty() && KindFor(args, b) != kind) {
        throw CommandFailure{ExitUsage, TerminalSafe(a) + " and " + TerminalSafe(b) +
                                            " hold different kinds of table"};
    }
    return WithTableOfKind(kind, [&](auto* k) {
        using Table = std::remove_pointer_t<decltype(k)>;
        return diffTables(command, command.load<Table>(a), command.load<Table>(b));
    });
}
