#include "cli/OutputFile.h"

#include "model/AnsiCase.h"
#include "platform/ReadRegularFile.h"

#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The program's file names are UTF-8 everywhere; a narrow path would be read
// in the ANSI code page on Windows.
fs::path pathOf(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// What an existing file holds, judged as the readers judge it: a config
// file by its first line (the program's name after the first colon), CSV
// by the header export writes or by its extension. Nothing for anything
// else, or a file that cannot be read.
std::optional<OutputFormat> formatHeld(const std::string& path) {
    const platform::FileRead read = platform::ReadRegularFile(path, 1024 * 1024);
    if (!read.ok) {
        return std::nullopt;
    }
    std::string line = read.bytes.substr(0, read.bytes.find('\n'));
    if (line.ends_with('\r')) {
        line.pop_back();
    }
    const std::size_t colon = line.find(':');
    if ((colon == std::string::npos ? line : line.substr(colon + 1)) == "QEL_EMAT") {
        return OutputFormat::ConfigFile;
    }
    if (line.starts_with("\xEF\xBB\xBF")) {
        line.erase(0, 3);
    }
    if (line.starts_with("number,") || line.starts_with("\"number\",") ||
        AnsiLowerCase(fs::path(path).extension().string()) == ".csv") {
        return OutputFormat::Csv;
    }
    return std::nullopt;
}

std::string formatName(OutputFormat format) {
    return format == OutputFormat::ConfigFile ? "a config file" : "CSV";
}

std::string tableName(TableKind kind) {
    return kind == TableKind::EMAT ? "EMAT" : "materials";
}

std::string aConfigFile(TableKind kind) {
    return kind == TableKind::EMAT ? "an EMAT config file" : "a materials config file";
}

} // namespace

void CheckOutput(TCommand& command, const OutputPlan& plan) {
    const std::string shown = TerminalSafe(plan.path);
    // Known before anything is read, a gauge above all: its table would be
    // read only to find that it cannot be kept.
    const fs::path output = pathOf(plan.path);
    std::error_code status;
    if (fs::is_directory(output, status)) {
        throw CommandFailure{ExitUsage, shown + ": is a folder, not a file"};
    }
    const fs::path parent = output.parent_path();
    if (!parent.empty() && !fs::is_directory(parent, status)) {
        throw CommandFailure{
            ExitUsage, shown + ": the folder " + TerminalSafe(utf8Of(parent)) +
                           (fs::exists(parent, status) ? " is not a folder" : " does not exist")};
    }
    for (const std::string& input : plan.inputs) {
        std::error_code error;
        if (fs::equivalent(pathOf(input), output, error) && !error) {
            throw CommandFailure{ExitUsage, shown + ": is the same file as the input " +
                                                TerminalSafe(input) +
                                                "; writing it would destroy what is read"};
        }
    }
    if (const std::optional<OutputFormat> held = formatHeld(plan.path);
        held && *held != plan.format && !plan.force) {
        throw CommandFailure{ExitUsage, shown + ": holds " + formatName(*held) +
                                            ", not replaced by " + formatName(plan.format) +
                                            " (--force replaces it)"};
    }
    const std::optional<TableKind> named = KindOfFile(plan.path);
    if (named && plan.format == OutputFormat::Csv) {
        command.err() << "warning: " << shown << ": named as " << aConfigFile(*named)
                      << ", but it gets CSV\n";
    } else if (named && plan.kind && *named != *plan.kind) {
        command.err() << "warning: " << shown << ": named as " << aConfigFile(*named)
                      << ", but it gets the " << tableName(*plan.kind) << " table\n";
    }
}
