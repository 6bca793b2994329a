#include "cli/Commands.h"

#include "cli/Arguments.h"
#include "cli/Csv.h"
#include "cli/Json.h"
#include "cli/RecordFields.h"
#include "cli/TableKind.h"
#include "cli/TerminalTransferUi.h"
#include "device/ScopeExit.h"
#include "device/UsbConnectionsUnit.h"
#include "files/ConfigFileError.h"
#include "files/ConfigFiles.h"
#include "model/ConfigsUtilsUnit.h"
#include "platform/Cp1251Text.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

// What differs between the two tables, in one place.
template <typename Table> struct TableOps;

template <> struct TableOps<TEMATConfigs> {
    using Record = TEMATConfig;
    static constexpr TableKind kind = TableKind::EMAT;
    static constexpr std::size_t kindTitle = 26, nameTitle = 5;
    static constexpr std::size_t receiveCaption = 45, receiveError = 16, sendError = 19;
    static constexpr std::size_t refusedHeader = 25;
    static bool Load(const std::string& name, TEMATConfigs& t, TConfigsVersions& v,
                     std::vector<TValueRepair>* repairs) {
        return LoadEMATConfigsFromFile(name, t, v, repairs);
    }
    static std::string Text(TEMATConfigs& t, const TConfigsVersions& v) {
        return EMATConfigsFileText(t, v);
    }
    static bool Receive(TUsbConnection& c, TEMATConfigs& t) { return c.ReceiveAllEMATConfigs(t); }
    static bool Read(TUsbConnection& c, Record& r, std::uint16_t n) {
        return c.ReadEMATConfig(r, n);
    }
    static bool Send(TUsbConnection& c, TEMATConfigs& t) { return c.SendChangedEMATConfigs(t); }
    static void Encode(Record& r, std::span<std::uint8_t> b) { EncodeEMATConfig(r, b); }
};

template <> struct TableOps<TMaterialConfigs> {
    using Record = TMaterialConfig;
    static constexpr TableKind kind = TableKind::Materials;
    static constexpr std::size_t kindTitle = 27, nameTitle = 6;
    static constexpr std::size_t receiveCaption = 47, receiveError = 17, sendError = 18;
    static constexpr std::size_t refusedHeader = 24;
    static bool Load(const std::string& name, TMaterialConfigs& t, TConfigsVersions& v,
                     std::vector<TValueRepair>* repairs) {
        return LoadMaterialConfigsFromFile(name, t, v, repairs);
    }
    static std::string Text(TMaterialConfigs& t, const TConfigsVersions& v) {
        return MaterialConfigsFileText(t, v);
    }
    static bool Receive(TUsbConnection& c, TMaterialConfigs& t) {
        return c.ReceiveAllMaterialConfigs(t);
    }
    static bool Read(TUsbConnection& c, Record& r, std::uint16_t n) {
        return c.ReadMaterialConfig(r, n);
    }
    static bool Send(TUsbConnection& c, TMaterialConfigs& t) {
        return c.SendChangedMaterialConfigs(t);
    }
    static void Encode(Record& r, std::span<std::uint8_t> b) { EncodeMaterialConfig(r, b); }
};

// A failure that ends the command with an exit code and a message on stderr.
struct CommandFailure {
    int code;
    std::string message;
};

class Command {
public:
    explicit Command(TCommandContext& c) : c_(c) {}

    std::string message(std::size_t number) const {
        return std::string(Message(number, c_.language));
    }
    // Message `text` under `caption`, as a message box would show them.
    std::string boxText(std::size_t caption, std::size_t text) const {
        return message(caption) + ": " + message(text);
    }
    std::string utf8(const std::string& cp1251) const {
        return platform::Cp1251ToUtf8(cp1251).text;
    }

    TCommandContext& c_;
};

std::string versionsText(const TConfigsVersions& v) {
    return std::to_string(v.ConfigsMajorVersion) + "." + std::to_string(v.ConfigsMinorVersion) +
           "." + std::to_string(v.ConfigsLocalVersion);
}

// The display width of UTF-8 text: one column a character.
std::size_t columns(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

std::string padRight(const std::string& utf8, std::size_t width) {
    const std::size_t have = columns(utf8);
    return utf8 + std::string(width > have ? width - have : 0, ' ');
}

std::string padLeft(const std::string& utf8, std::size_t width) {
    const std::size_t have = columns(utf8);
    return std::string(width > have ? width - have : 0, ' ') + utf8;
}

void writeSafely(const std::string& path, const std::string& bytes) {
    const platform::SafeWriteResult written = platform::WriteFileSafely(path, bytes);
    if (!written.ok) {
        throw CommandFailure{ExitUsage, path + ": " + written.error};
    }
}

std::string readWholeFile(const std::string& path) {
    platform::FileRead read = ReadCsvFile(path);
    if (!read.ok) {
        throw CommandFailure{ExitUsage, path + ": " + read.error};
    }
    return std::move(read.bytes);
}

// Loads `file` as the window's Open does, into a table of defaults.
template <typename Table>
TVersionedTable<Table> loadFile(const Command& command, const std::string& file,
                                std::vector<TValueRepair>* repairs = nullptr) {
    using Ops = TableOps<Table>;
    TVersionedTable<Table> loaded;
    try {
        if (!Ops::Load(file, loaded.records, loaded.versions, repairs)) {
            throw CommandFailure{ExitUsage, file + ": " + command.boxText(23, Ops::refusedHeader)};
        }
    } catch (const ConfigFileError& error) {
        throw CommandFailure{ExitUsage, error.what()};
    }
    return loaded;
}

// The device link of a transfer command, opened and checked.
class DeviceSession {
public:
    explicit DeviceSession(TCommandContext& c)
        : ui_(stderr, c.terminal, c.fakeClock), connection_(ui_, c.search, c.language) {
        connection_.OpenUSBDevice();
        if (!connection_.ReadyForTransfer()) {
            std::string reason = DeviceStateText(connection_.USBDeviceState, c.language);
            if (!connection_.LinkLibraryError().empty()) {
                reason += "\n" + connection_.LinkLibraryError();
            }
            throw CommandFailure{ExitDevice, reason};
        }
        TerminalTransferUi::CatchInterrupt();
    }
    TUsbConnection& connection() { return connection_; }
    TTransferUi& ui() { return ui_; }

private:
    TerminalTransferUi ui_;
    TUsbConnection connection_;
};

// ---- show ------------------------------------------------------------------

template <typename Table>
void showText(const Command& command, const TVersionedTable<Table>& table, std::ostream& out) {
    using Ops = TableOps<Table>;
    using Record = typename Ops::Record;
    const auto& fields = FieldsOf<Record>();
    out << command.message(Ops::kindTitle) << ", configs versions " << versionsText(table.versions)
        << "\n";
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> header{"№", command.message(Ops::nameTitle)};
    for (const auto& field : fields) {
        header.push_back(command.message(field.title));
    }
    header.push_back("!");
    rows.push_back(header);
    for (std::size_t n = 1; n <= table.records.size(); ++n) {
        const Record& record = table.records[n - 1];
        std::vector<std::string> row{std::to_string(n), command.utf8(record.Name)};
        for (const auto& field : fields) {
            row.push_back(field.display(record));
        }
        row.push_back(record.Changed ? "*" : "");
        rows.push_back(row);
    }
    std::vector<std::size_t> widths(header.size(), 0);
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            widths[i] = std::max(widths[i], columns(row[i]));
        }
    }
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Names left, numbers right, as in a table of figures.
            const bool left = i == 1 || i + 1 == row.size();
            line += (i == 0 ? "" : "  ") +
                    (left ? padRight(row[i], widths[i]) : padLeft(row[i], widths[i]));
        }
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        out << line << "\n";
    }
}

template <typename Table>
void showJson(const Command& command, const TVersionedTable<Table>& table, std::ostream& out) {
    using Record = typename TableOps<Table>::Record;
    const TConfigsVersions& v = table.versions;
    out << "{\"kind\": \"" << KindName(TableOps<Table>::kind)
        << "\", \"versions\": {\"major\": " << int{v.ConfigsMajorVersion}
        << ", \"minor\": " << int{v.ConfigsMinorVersion}
        << ", \"local\": " << int{v.ConfigsLocalVersion} << "}, \"records\": [";
    for (std::size_t n = 1; n <= table.records.size(); ++n) {
        const Record& record = table.records[n - 1];
        out << (n == 1 ? "\n" : ",\n") << "  {\"number\": " << n
            << ", \"name\": " << JsonString(command.utf8(record.Name))
            << ", \"changed\": " << (record.Changed ? "true" : "false");
        for (const auto& field : FieldsOf<Record>()) {
            const double value = field.get(record);
            out << ", \"" << field.key
                << "\": " << (field.whole ? ValueText(field, value) : JsonDouble(value));
        }
        out << "}";
    }
    out << "\n]}\n";
}

// ---- check -----------------------------------------------------------------

std::string repairText(const TValueRepair& repair) {
    return "line " + std::to_string(repair.line) + ": " + repair.field + " " +
           JsonString(platform::Cp1251ToUtf8(repair.text).text) +
           (repair.notNumber ? " is not a number, " : " out of range, ") +
           std::to_string(repair.used) + " used";
}

// ---- diff ------------------------------------------------------------------

template <typename Table>
int diffTables(const Command& command, const TVersionedTable<Table>& a,
               const TVersionedTable<Table>& b, std::ostream& out) {
    using Record = typename TableOps<Table>::Record;
    int differences = 0;
    if (!(a.versions == b.versions)) {
        out << "versions: " << versionsText(a.versions) << " | " << versionsText(b.versions)
            << "\n";
        ++differences;
    }
    for (std::size_t n = 1; n <= a.records.size(); ++n) {
        const Record& left = a.records[n - 1];
        const Record& right = b.records[n - 1];
        if (left.Name != right.Name) {
            out << "record " << n << " name: " << JsonString(command.utf8(left.Name)) << " | "
                << JsonString(command.utf8(right.Name)) << "\n";
            ++differences;
        }
        for (const auto& field : FieldsOf<Record>()) {
            if (!field.derived && field.get(left) != field.get(right)) {
                out << "record " << n << " " << field.key << ": "
                    << ValueText(field, field.get(left)) << " | "
                    << ValueText(field, field.get(right)) << "\n";
                ++differences;
            }
        }
    }
    return differences == 0 ? ExitSuccess : ExitDifferences;
}

// ---- export / import ----------------------------------------------------------

template <typename Table>
std::string csvOf(const Command& command, const TVersionedTable<Table>& table) {
    using Record = typename TableOps<Table>::Record;
    std::vector<std::string> header{"number", "name"};
    for (const auto& field : FieldsOf<Record>()) {
        header.emplace_back(field.key);
    }
    std::string text = CsvRecord(header);
    for (std::size_t n = 1; n <= table.records.size(); ++n) {
        const Record& record = table.records[n - 1];
        std::vector<std::string> row{std::to_string(n), command.utf8(record.Name)};
        for (const auto& field : FieldsOf<Record>()) {
            row.push_back(ValueText(field, field.get(record)));
        }
        text += CsvRecord(row);
    }
    return text;
}

template <typename Table>
TVersionedTable<Table> tableOfCsv(const std::string& csvName, std::string_view text) {
    using Record = typename TableOps<Table>::Record;
    const auto& fields = FieldsOf<Record>();
    auto fail = [&](const std::string& where, const std::string& what) {
        return CommandFailure{ExitUsage, csvName + ": " + where + ": " + what};
    };
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3); // a byte-order mark some spreadsheets write
    }
    const CsvTable csv = ParseCsv(text);
    if (!csv.error.empty()) {
        throw CommandFailure{ExitUsage, csvName + ": " + csv.error};
    }
    if (csv.rows.empty()) {
        throw CommandFailure{ExitUsage, csvName + ": no header row"};
    }
    // Columns by their header, in any order; each one the kind knows, once.
    const auto& header = csv.rows.front();
    std::map<std::string, std::size_t> column;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const bool known = header[i] == "number" || header[i] == "name" ||
                           std::any_of(fields.begin(), fields.end(),
                                       [&](const auto& f) { return f.key == header[i]; });
        if (!known) {
            throw fail("row 1", "unknown column \"" + header[i] + "\"");
        }
        if (!column.emplace(header[i], i).second) {
            throw fail("row 1", "column \"" + header[i] + "\" appears twice");
        }
    }
    std::vector<std::string> required{"number", "name"};
    for (const auto& field : fields) {
        if (!field.derived) {
            required.emplace_back(field.key);
        }
    }
    for (const std::string& name : required) {
        if (column.count(name) == 0) {
            throw fail("row 1", "no column \"" + name + "\"");
        }
    }

    TVersionedTable<Table> table;
    std::vector<bool> seen(table.records.size() + 1, false);
    for (std::size_t r = 1; r < csv.rows.size(); ++r) {
        const auto& row = csv.rows[r];
        const std::string where = "row " + std::to_string(r + 1);
        if (row.size() != header.size()) {
            throw fail(where, std::to_string(row.size()) + " fields, the header has " +
                                  std::to_string(header.size()));
        }
        const std::string& numberText = row[column["number"]];
        const std::optional<std::int32_t> number = TextToInteger(numberText);
        if (!number || *number < 1 || static_cast<std::size_t>(*number) > table.records.size()) {
            throw fail(where + ", column number", "\"" + numberText +
                                                      "\" is not a record number 1.." +
                                                      std::to_string(table.records.size()));
        }
        if (seen[*number]) {
            throw fail(where + ", column number", "record " + numberText + " appears twice");
        }
        seen[*number] = true;
        Record& record = table.records[*number - 1];

        const std::string& nameText = row[column["name"]];
        const platform::TextConversion name = platform::Utf8ToCp1251(nameText);
        if (!name.ok) {
            throw fail(where + ", column name", name.error);
        }
        if (name.text.size() > Record::NamePlaces) {
            throw fail(where + ", column name", JsonString(nameText) + " is longer than " +
                                                    std::to_string(Record::NamePlaces) +
                                                    " characters");
        }
        record.Name = name.text;
        for (const auto& field : fields) {
            const std::string& valueText =
                row[column.count(std::string(field.key)) != 0 ? column[std::string(field.key)] : 0];
            if (!field.derived && !field.set(record, valueText)) {
                throw fail(where + ", column " + std::string(field.key),
                           JsonString(valueText) + " is not a number in " + RangeText(field));
            }
        }
    }
    return table;
}

// ---- send ------------------------------------------------------------------

// Unmarks every record whose bytes, as they would be sent, the gauge already holds.
template <typename Table>
void unmarkWhatTheGaugeHolds(const Command& command, DeviceSession& session, Table& table) {
    using Ops = TableOps<Table>;
    using Record = typename Ops::Record;
    TTransferUi& ui = session.ui();
    ui.ShowProgress(command.message(Ops::receiveCaption));
    ScopeExit hidden([&ui] { ui.HideProgress(); });
    for (std::size_t n = 1; n <= table.size(); ++n) {
        Record gauge;
        if (!Ops::Read(session.connection(), gauge, static_cast<std::uint16_t>(n))) {
            throw CommandFailure{ExitDevice, command.boxText(15, Ops::receiveError)};
        }
        Record wanted = table[n - 1];
        if (!wanted.CheckParameters()) {
            wanted.SetDefaults();
        }
        std::array<std::uint8_t, BulkBufferSize> bytes{};
        Ops::Encode(wanted, bytes);
        const auto& held = session.connection().LastReceivedBytes();
        if (std::equal(bytes.begin(), bytes.begin() + Record::DeviceRecordSize, held.begin())) {
            table[n - 1].Changed = false;
        }
        ui.SetProgress(ProgressPercent(n, table.size()));
        ui.ProcessPendingEvents();
    }
}

template <typename Table> std::string markedList(const Table& table, bool marked) {
    std::string list;
    for (std::size_t n = 1; n <= table.size(); ++n) {
        if (table[n - 1].Changed == marked) {
            list += (list.empty() ? "" : ", ") + std::to_string(n);
        }
    }
    return list.empty() ? "none" : list;
}

// ---- the commands ---------------------------------------------------------------

struct CommandSpec {
    const char* name;
    const char* usage;
    const char* help;
    OptionSpec options;
    std::size_t positionals;
    std::function<int(Command&, const ParsedArguments&)> run;
};

std::optional<TableKind> kindFor(const ParsedArguments& args, const std::string& file) {
    if (const std::string kind = args.value("--kind"); !kind.empty()) {
        const auto named = KindNamed(kind);
        if (!named) {
            throw CommandFailure{ExitUsage, "--kind takes emat or materials, not \"" + kind + "\""};
        }
        return named;
    }
    const auto ofFile = KindOfFile(file);
    if (!ofFile) {
        throw CommandFailure{ExitUsage, "cannot tell the kind of " + file +
                                            " from its name: add --kind emat or --kind materials"};
    }
    return ofFile;
}

// Runs `body` with the table type of `kind`.
template <typename Body> int withKind(TableKind kind, Body body) {
    if (kind == TableKind::EMAT) {
        return body(static_cast<TEMATConfigs*>(nullptr));
    }
    return body(static_cast<TMaterialConfigs*>(nullptr));
}

int runShow(Command& command, const ParsedArguments& args) {
    const std::string& file = args.positional[0];
    return withKind(*kindFor(args, file), [&](auto* kind) {
        using Table = std::remove_pointer_t<decltype(kind)>;
        const auto table = loadFile<Table>(command, file);
        if (args.has("--json")) {
            showJson(command, table, command.c_.out);
        } else {
            showText(command, table, command.c_.out);
        }
        return ExitSuccess;
    });
}

int runCheck(Command& command, const ParsedArguments& args) {
    const std::string& file = args.positional[0];
    return withKind(*kindFor(args, file), [&](auto* kind) {
        using Table = std::remove_pointer_t<decltype(kind)>;
        std::vector<TValueRepair> repairs;
        loadFile<Table>(command, file, &repairs);
        for (const TValueRepair& repair : repairs) {
            command.c_.out << repairText(repair) << "\n";
        }
        return repairs.empty() ? ExitSuccess : ExitDifferences;
    });
}

int runDiff(Command& command, const ParsedArguments& args) {
    const std::string& a = args.positional[0];
    const std::string& b = args.positional[1];
    const TableKind kind = *kindFor(args, a);
    if (args.value("--kind").empty() && kindFor(args, b) != kind) {
        throw CommandFailure{ExitUsage, a + " and " + b + " hold different kinds of table"};
    }
    return withKind(kind, [&](auto* k) {
        using Table = std::remove_pointer_t<decltype(k)>;
        return diffTables(command, loadFile<Table>(command, a), loadFile<Table>(command, b),
                          command.c_.out);
    });
}

int runExport(Command& command, const ParsedArguments& args) {
    if (!args.has("--csv")) {
        throw CommandFailure{ExitUsage, "export needs --csv, the one format it writes"};
    }
    const std::string& file = args.positional[0];
    return withKind(*kindFor(args, file), [&](auto* kind) {
        using Table = std::remove_pointer_t<decltype(kind)>;
        const std::string csv = csvOf(command, loadFile<Table>(command, file));
        if (const std::string out = args.value("-o"); !out.empty()) {
            writeSafely(out, csv);
        } else {
            command.c_.out << csv;
        }
        return ExitSuccess;
    });
}

TConfigsVersions versionsOption(const std::string& text) {
    TConfigsVersions versions;
    if (text.empty()) {
        return versions;
    }
    std::uint8_t* parts[] = {&versions.ConfigsMajorVersion, &versions.ConfigsMinorVersion,
                             &versions.ConfigsLocalVersion};
    std::size_t start = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t dot = i < 2 ? text.find('.', start) : text.size();
        const std::string part =
            dot == std::string::npos ? std::string() : text.substr(start, dot - start);
        const std::optional<std::int32_t> value = TextToInteger(part);
        if (dot == std::string::npos || !value || *value < 0 || *value > 255) {
            throw CommandFailure{ExitUsage, "--versions takes MAJOR.MINOR.LOCAL, each 0 to 255"};
        }
        *parts[i] = static_cast<std::uint8_t>(*value);
        start = dot + 1;
    }
    return versions;
}

int runImport(Command&, const ParsedArguments& args) {
    const std::string& csvName = args.positional[0];
    const std::string kindText = args.value("--kind");
    const std::string out = args.value("-o");
    if (kindText.empty() || out.empty()) {
        throw CommandFailure{ExitUsage, "import needs --kind emat|materials and -o FILE"};
    }
    const auto kind = KindNamed(kindText);
    if (!kind) {
        throw CommandFailure{ExitUsage, "--kind takes emat or materials, not \"" + kindText + "\""};
    }
    const TConfigsVersions versions = versionsOption(args.value("--versions"));
    const std::string text = readWholeFile(csvName);
    return withKind(*kind, [&](auto* k) {
        using Table = std::remove_pointer_t<decltype(k)>;
        auto table = tableOfCsv<Table>(csvName, text);
        writeSafely(out, TableOps<Table>::Text(table.records, versions));
        return ExitSuccess;
    });
}

int runStatus(Command& command, const ParsedArguments&) {
    TerminalTransferUi ui(stderr, false, command.c_.fakeClock);
    TUsbConnection connection(ui, command.c_.search, command.c_.language);
    connection.OpenUSBDevice();
    const TUSBDeviceState& state = connection.USBDeviceState;
    std::ostream& out = command.c_.out;
    out << DeviceStateText(state, command.c_.language) << "\n";
    if (!connection.LinkLibraryError().empty()) {
        out << "link library: " << connection.LinkLibraryError() << "\n";
    } else {
        out << "link library: " << connection.LinkLibraryPath() << "\n";
    }
    if (state.Connected == 1) {
        out << "configs versions: " << versionsText(state) << "\n";
    }
    return state.Connected == 1 ? ExitSuccess : ExitDevice;
}

int runReceive(Command& command, const ParsedArguments& args) {
    const auto kind = KindNamed(args.positional[0]);
    const std::string out = args.value("-o");
    if (!kind || out.empty()) {
        throw CommandFailure{ExitUsage, "receive takes emat or materials and -o FILE"};
    }
    return withKind(*kind, [&](auto* k) {
        using Table = std::remove_pointer_t<decltype(k)>;
        using Ops = TableOps<Table>;
        DeviceSession session(command.c_);
        Table table;
        if (!Ops::Receive(session.connection(), table)) {
            throw CommandFailure{ExitDevice, command.boxText(15, Ops::receiveError)};
        }
        writeSafely(out, Ops::Text(table, session.connection().USBDeviceState));
        return ExitSuccess;
    });
}

int runSend(Command& command, const ParsedArguments& args) {
    const std::string& file = args.positional[0];
    return withKind(*kindFor(args, file), [&](auto* k) {
        using Table = std::remove_pointer_t<decltype(k)>;
        using Ops = TableOps<Table>;
        auto table = loadFile<Table>(command, file);
        const bool dryRun = args.has("--dry-run");
        const bool onlyDifferent = args.has("--only-different");
        std::ostream& out = command.c_.out;
        if (dryRun && !onlyDifferent) {
            out << "would send records: " << markedList(table.records, true) << "\n";
            return ExitSuccess;
        }
        DeviceSession session(command.c_);
        try {
            if (onlyDifferent) {
                unmarkWhatTheGaugeHolds(command, session, table.records);
            }
            if (dryRun) {
                out << "would send records: " << markedList(table.records, true) << "\n";
                return ExitSuccess;
            }
            const std::string marked = markedList(table.records, true);
            if (!Ops::Send(session.connection(), table.records)) {
                throw CommandFailure{ExitDevice,
                                     command.boxText(21, Ops::sendError) +
                                         "\nnot sent: " + markedList(table.records, true)};
            }
            out << "sent records: " << marked << "\n";
        } catch (const TransferInterrupted&) {
            throw CommandFailure{ExitInterrupted,
                                 "interrupted; not sent: " + markedList(table.records, true)};
        }
        return ExitSuccess;
    });
}

const std::vector<CommandSpec>& commands() {
    static const std::vector<CommandSpec> list{
        {"show",
         "show FILE [--json] [--kind emat|materials]",
         "Loads FILE as the window's Open does and prints its configs versions and every\n"
         "record: number, name, values and the send mark. --json prints one object.\n",
         {{"--json"}, {"--kind"}},
         1,
         runShow},
        {"check",
         "check FILE [--kind emat|materials]",
         "Exits 0 when FILE loads with no value repaired; otherwise prints one line per\n"
         "value that was out of range or not a number, with the default used, and exits 1.\n",
         {{}, {"--kind"}},
         1,
         runCheck},
        {"diff",
         "diff A B [--kind emat|materials]",
         "Prints the fields that differ between two files of one kind, record by record;\n"
         "exits 1 when they differ, 0 when not.\n",
         {{}, {"--kind"}},
         2,
         runDiff},
        {"export",
         "export FILE --csv [-o OUT] [--kind emat|materials]",
         "Writes the table of FILE as CSV (RFC 4180, UTF-8 names, a header row) to OUT or\n"
         "to the standard output.\n",
         {{"--csv"}, {"-o", "--kind"}},
         1,
         runExport},
        {"import",
         "import CSV --kind emat|materials -o FILE [--versions M.m.l]",
         "Writes a config file from a CSV table as export writes it. Records missing from\n"
         "the CSV get the defaults; velocity_inch is derived from velocity and not read.\n"
         "Values out of range and names that Windows-1251 cannot hold are refused.\n",
         {{}, {"-o", "--kind", "--versions"}},
         1,
         runImport},
        {"status",
         "status",
         "Opens the link library as the window does; the first line is the window's\n"
         "status-bar text. Exits 0 with a gauge connected, 3 without.\n",
         {{}, {}},
         0,
         runStatus},
        {"receive",
         "receive emat|materials -o FILE",
         "Receives the whole table from the gauge and saves it with the gauge's configs\n"
         "versions.\n",
         {{}, {"-o"}},
         1,
         runReceive},
        {"send",
         "send FILE [--dry-run] [--only-different] [--kind emat|materials]",
         "Loads FILE and sends its records to the gauge, pausing a second after each.\n"
         "--only-different reads the gauge's table first and sends only the records whose\n"
         "bytes differ; --dry-run lists what would be sent and sends nothing.\n",
         {{"--dry-run", "--only-different"}, {"--kind"}},
         1,
         runSend},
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
        context.err << "ematcfg: no command \"" << arguments[0] << "\"\n\n" << toolHelp();
        return ExitUsage;
    }
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (std::find(rest.begin(), rest.end(), "--help") != rest.end()) {
        context.out << "Usage: ematcfg " << entry->usage << "\n\n" << entry->help;
        return ExitSuccess;
    }
    const ParsedArguments parsed = ParseArguments(rest, entry->options);
    std::string usageError = parsed.error;
    if (usageError.empty() && parsed.positional.size() != entry->positionals) {
        usageError = "expected " + std::to_string(entry->positionals) + " argument" +
                     (entry->positionals == 1 ? "" : "s") + ", got " +
                     std::to_string(parsed.positional.size());
    }
    if (!usageError.empty()) {
        context.err << "ematcfg " << entry->name << ": " << usageError << "\nUsage: ematcfg "
                    << entry->usage << "\n";
        return ExitUsage;
    }
    Command command(context);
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
