// status, receive and send: the tables and the gauge.
#include "cli/CommandSupport.h"
#include "cli/OutputFile.h"
#include "session/TableOps.h"

int RunStatus(TCommand& command, const ParsedArguments&) {
    TerminalTransferUi ui(stderr, false, command.context().fakeClock);
    TSession session(ui, command.context().search, command.context().language,
                     command.context().format);
    session.OpenDevice();
    const TUSBDeviceState& state = session.DeviceState();
    const TUsbConnection& connection = session.Connection();
    std::ostream& out = command.out();
    out << DeviceStateText(connection, command.context().language) << "\n";
    if (!connection.LinkLibraryError().empty()) {
        out << "link library: " << TerminalSafe(connection.LinkLibraryError()) << "\n";
    } else {
        out << "link library: " << TerminalSafe(connection.LinkLibraryPath()) << "\n";
    }
    if (state.Connected == 1) {
        out << "configs versions: " << VersionsText(state) << "\n";
    }
    WarnIfNotIdentified(command, connection);
    return state.Connected == 1 ? ExitSuccess : ExitDevice;
}

int RunReceive(TCommand& command, const ParsedArguments& args) {
    const auto kind = KindNamed(args.positional[0]);
    const std::string out = args.value("-o");
    if (!kind || out.empty()) {
        throw CommandFailure{ExitUsage, "receive takes emat or materials and -o FILE"};
    }
    CheckOutput(command, {out, OutputFormat::ConfigFile, *kind, {}, args.has("--force")});
    return WithTableOfKind(*kind, [&](auto* k) {
        using Table = std::remove_pointer_t<decltype(k)>;
        TDeviceSession device(command);
        device.openIdentified();
        TSession& session = device.session();
        command.deviceOperation(session.Receive<Table>());
        if (const auto& repaired = device.ui().Repaired(); !repaired.empty()) {
            command.err() << "warning: the gauge held values out of range in records "
                          << NumberList(repaired)
                          << "; they were replaced by their defaults, which a later send "
                             "writes back\n";
        }
        command.fileOperation(session.Save<Table>(out), out);
        return ExitSuccess;
    });
}

int RunSend(TCommand& command, const ParsedArguments& args) {
    const std::string& file = args.positional[0];
    return WithTableOfKind(KindFor(args, file), [&](auto* k) {
        using Table = std::remove_pointer_t<decltype(k)>;
        const bool dryRun = args.has("--dry-run");
        const bool onlyDifferent = args.has("--only-different");
        std::ostream& out = command.out();
        TDeviceSession device(command);
        TSession& session = device.session();
        session.Backups().enabled = !args.has("--no-backup");
        command.loadInto<Table>(session, file);
        const Table& records = session.Records<Table>();
        if (dryRun && !onlyDifferent) {
            out << "would send records: " << MarkedList(records, true) << "\n";
            return ExitSuccess;
        }
        device.open();
        try {
            if (onlyDifferent) {
                command.deviceOperation(session.UnmarkWhatTheGaugeHolds<Table>());
            }
            if (dryRun) {
                out << "would send records: " << MarkedList(records, true) << "\n";
                return ExitSuccess;
            }
            const std::string marked = MarkedList(records, true);
            const TOutcome sent = session.Send<Table>();
            // Told whichever way the send ended: after a failure the backup
            // is what restores the gauge's table.
            if (!session.LastBackup().empty()) {
                command.err() << "backup of the gauge's table before the send: "
                              << TerminalSafe(session.LastBackup().string()) << "\n";
            }
            if (!sent) {
                throw CommandFailure{ExitDevice, command.boxText(sent) +
                                                     "\nnot sent: " + MarkedList(records, true)};
            }
            out << "sent records: " << marked << "\n";
            if (const auto& declined = device.ui().Declined(); !declined.empty()) {
                command.err() << "warning: the gauge declined the data of records "
                              << NumberList(declined) << "\n";
            }
        } catch (const TransferInterrupted&) {
            std::string message = "interrupted; not sent: " + MarkedList(records, true);
            if (!session.LastBackup().empty()) {
                message += "\nbackup of the gauge's table before the send: " +
                           TerminalSafe(session.LastBackup().string());
            }
            throw CommandFailure{ExitInterrupted, message};
        }
        return ExitSuccess;
    });
}
