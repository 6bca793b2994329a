#include "cli/Commands.h"

#include "cli/CommandSupport.h"

#include <algorithm>
#include <functional>

namespace {

struct CommandSpec {
    const char* name;
    const char* usage;
    const char* help;
    OptionSpec options;
    // How many positional arguments it takes, at least and at most.
    std::pair<std::size_t, std::size_t> positionals;
    std::function<int(TCommand&, const ParsedArguments&)> run;
};

const std::vector<CommandSpec>& commands() {
    static const std::vector<CommandSpec> list{
        {"show",
         "show FILE [--json] [--kind emat|materials]",
         "Loads FILE as the window's Open does and prints its configs versions and every\n"
         "record: number, name, values and the send mark. --json prints one object.\n",
         {{"--json"}, {"--kind"}},
         {1, 1},
         RunShow},
        {"check",
         "check FILE [--kind emat|materials]",
         "Exits 0 when FILE loads with no value repaired; otherwise prints one line per\n"
         "value that was out of range or not a number, with the default used, and exits 1.\n",
         {{}, {"--kind"}},
         {1, 1},
         RunCheck},
        {"diff",
         "diff A B [--kind emat|materials] | diff FILE --gauge [--kind emat|materials]",
         "Prints the fields that differ between two files of one kind, record by record;\n"
         "exits 1 when they differ, 0 when not. With --gauge, FILE is compared with the\n"
         "table the gauge holds now, read once, as a receive would save it.\n",
         {{"--gauge"}, {"--kind"}},
         {1, 2},
         RunDiff},
        {"export",
         "export FILE --csv [-o OUT] [--kind emat|materials] [--force]",
         "Writes the table of FILE as CSV (RFC 4180, UTF-8 names, a header row) to OUT or\n"
         "to the standard output. OUT may not be FILE itself; an OUT that holds a config\n"
         "file is replaced only with --force.\n",
         {{"--csv", "--force"}, {"-o", "--kind"}},
         {1, 1},
         RunExport},
        {"import",
         "import CSV --kind emat|materials -o FILE [--versions M.m.l] [--force]",
         "Writes a config file from a CSV table as export writes it. Records missing from\n"
         "the CSV get the defaults; velocity_inch is derived from velocity and not read.\n"
         "Values out of range, names that Windows-1251 cannot hold and control characters\n"
         "(a tab, a line break, NUL) in any field are refused, naming the line and field.\n"
         "FILE may not be CSV itself; a FILE that holds CSV is replaced only with --force.\n",
         {{"--force"}, {"-o", "--kind", "--versions"}},
         {1, 1},
         RunImport},
        {"status",
         "status",
         "Opens the link library as the window does; the first line is the window's\n"
         "status-bar text. Exits 0 with a gauge connected, 3 without.\n",
         {{}, {}},
         {0, 0},
         RunStatus},
        {"receive",
         "receive emat|materials -o FILE [--force]",
         "Receives the whole table from the gauge and saves it with the gauge's configs\n"
         "versions. A FILE that holds CSV is replaced only with --force; a FILE named\n"
         "for the other table (.mcf for emat, .ecf for materials) is warned of.\n",
         {{"--force"}, {"-o"}},
         {1, 1},
         RunReceive},
        {"send",
         "send FILE [--dry-run] [--only-different] [--no-backup] [--kind emat|materials]",
         "Loads FILE and sends its records to the gauge, pausing a second after each.\n"
         "--only-different reads the gauge's table first and sends only the records whose\n"
         "bytes differ; --dry-run lists what would be sent and sends nothing.\n"
         "Before its first write a send saves the table the gauge holds as a backup (see\n"
         "ematcfg backups) and names it on stderr; a backup that cannot be made stops the\n"
         "send with exit code 3 before anything is written. --no-backup sends without one.\n"
         "A backup is restored by sending it: ematcfg send BACKUP.\n"
         "Each record is read back after its write; it counts as sent only when the gauge\n"
         "took it and holds what was sent. Records the gauge declined or holds otherwise\n"
         "stay marked and are named, the send goes on with the others, and it exits 3.\n"
         "Every send is added to the journal (ematcfg journal); a journal that cannot be\n"
         "written stops the send with exit code 3 before anything is written.\n",
         {{"--dry-run", "--only-different", "--no-backup"}, {"--kind"}},
         {1, 1},
         RunSend},
        {"journal",
         "journal [N] [--kind emat|materials] [--json]",
         "Lists the sends in the journal, newest first: time, gauge, table, the records\n"
         "sent and verified and those the gauge did not take. With N, entry N of the list\n"
         "(1 the newest) record by record: each field as the gauge held it before the send\n"
         "and as sent, and what became of the record. --kind lists one table's sends;\n"
         "--json prints the entries as the journal holds them. The journal is\n"
         "$XDG_DATA_HOME/emat-manager/journal.jsonl (~/.local/share/emat-manager; on\n"
         "Windows %LOCALAPPDATA%\\emat-manager), one JSON object a line; before it passes\n"
         "10 MiB it becomes journal.1.jsonl, replacing the older one.\n",
         {{"--json"}, {"--kind"}},
         {0, 1},
         RunJournal},
        {"backups",
         "backups",
         "Lists the backups that sends made, newest first: time, kind, the number of\n"
         "records that differ from the gauge's table now, and the file. The gauge is read\n"
         "once for each kind listed; without a gauge the counts are left out and a warning\n"
         "says why. The backups are in $XDG_DATA_HOME/emat-manager/backups\n"
         "(~/.local/share/emat-manager/backups; on Windows\n"
         "%LOCALAPPDATA%\\emat-manager\\backups); the newest 200 are kept.\n",
         {{}, {}},
         {0, 0},
         RunBackups},
    };
    return list;
}

std::string toolHelp() {
    std::string text =
        "ematcfg: the EMAT and material configuration tables from the command line.\n\n"
        "Usage:\n";
    for (const CommandSpec& entry : commands()) {
        text += "  ematcfg " + std::string(entry.usage) + "\n";
    }
    text += "\nA file's kind comes from its extension (.ecf EMAT, .mcf materials).\n"
            "Exit codes: 0 success, 1 differences or repairs found, 2 bad usage or\n"
            "unreadable input, 3 no gauge or a gauge failure, 130 interrupted.\n"
            "ematcfg COMMAND --help tells more about a command.\n";
    return text;
}

} // namespace

int RunEmatcfg(const std::vector<std::string>& arguments, TCommandContext& context) {
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h" ||
        arguments[0] == "help") {
        (arguments.empty() ? context.err : context.out) << toolHelp();
        return arguments.empty() ? ExitUsage : ExitSuccess;
    }
    const auto entry = std::find_if(commands().begin(), commands().end(),
                                    [&](const CommandSpec& s) { return arguments[0] == s.name; });
    if (entry == commands().end()) {
        context.err << "ematcfg: no command \"" << TerminalSafe(arguments[0]) << "\"\n\n"
                    << toolHelp();
        return ExitUsage;
    }
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (std::find(rest.begin(), rest.end(), "--help") != rest.end()) {
        context.out << "Usage: ematcfg " << entry->usage << "\n\n" << entry->help;
        return ExitSuccess;
    }
    const ParsedArguments parsed = ParseArguments(rest, entry->options);
    std::string usageError = parsed.error;
    const auto [least, most] = entry->positionals;
    if (usageError.empty() &&
        (parsed.positional.size() < least || parsed.positional.size() > most)) {
        usageError = "expected " + std::to_string(least) +
                     (most == least ? "" : " or " + std::to_string(most)) + " argument" +
                     (most == 1 ? "" : "s") + ", got " + std::to_string(parsed.positional.size());
    }
    if (!usageError.empty()) {
        context.err << "ematcfg " << entry->name << ": " << TerminalSafe(usageError)
                    << "\nUsage: ematcfg " << entry->usage << "\n";
        return ExitUsage;
    }
    TCommand command(context);
    try {
        return entry->run(command, parsed);
    } catch (const CommandFailure& failure) {
        context.err << "ematcfg " << entry->name << ": " << failure.message << "\n";
        return failure.code;
    } catch (const TransferInterrupted&) {
        context.err << "ematcfg " << entry->name << ": interrupted\n";
        return ExitInterrupted;
    }
}
