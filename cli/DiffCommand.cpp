// diff: the fields that differ between two files of one kind.
#include "cli/CommandSupport.h"
#include "cli/Json.h"
#include "files/RecordFields.h"
#include "session/TableDiff.h"
#include "session/TableOps.h"

namespace {

template <typename Table>
int diffTables(TCommand& command, const TVersionedTable<Table>& a,
               const TVersionedTable<Table>& b) {
    using Record = typename TTableOps<Table>::Record;
    std::ostream& out = command.out();
    int differences = 0;
    if (!(a.versions == b.versions)) {
        out << "versions: " << VersionsText(a.versions) << " | " << VersionsText(b.versions)
            << "\n";
        ++differences;
    }
    for (std::size_t n = 1; n <= a.records.size(); ++n) {
        const Record& left = a.records[n - 1];
        const Record& right = b.records[n - 1];
        if (FieldDiffers(left, right, TCellEdit::NameField)) {
            out << "record " << n << " name: " << TerminalSafe(JsonString(command.utf8(left.Name)))
                << " | " << TerminalSafe(JsonString(command.utf8(right.Name))) << "\n";
            ++differences;
        }
        const auto& fields = FieldsOf<Record>();
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const auto& field = fields[f];
            if (FieldDiffers(left, right, f)) {
                out << "record " << n << " " << field.key << ": "
                    << ValueText(field, field.get(left)) << " | "
                    << ValueText(field, field.get(right)) << "\n";
                ++differences;
            }
        }
    }
    return differences == 0 ? ExitSuccess : ExitDifferences;
}

// The file against the gauge's table, read once, as a receive would save it.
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
        return diffTables(command, loaded, *session.GaugeTable<Table>());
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
