#pragma once

#include "cli/Arguments.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TCommand;

// ematcfg's commands, each written once: its options, how it is called, its
// help. The parser, `--help`, the tool's usage lines (and the manual page
// made from them) and the bash completion all come from these rows.

// What an argument takes, for the completion.
enum class TCompletion {
    Nothing,    // free text (a version number)
    ConfigFile, // an .ecf or .mcf file
    CsvFile,    // a .csv file
    TableKind,  // the word emat or materials
};

struct TOption {
    std::string_view name;  // "--kind", "-o"
    std::string_view value; // how the usage names its value ("emat|materials"); empty: a flag
    TCompletion completion = TCompletion::Nothing; // what the value takes
};

// One way of calling a command: its positional arguments as the usage names
// them and its options in the usage's order, each required or not.
struct TUsageForm {
    std::string_view positionals;
    std::vector<std::pair<std::string_view, bool>> options; // name, required
};

struct TCommandEntry {
    std::string_view name;
    std::vector<TOption> options;
    std::vector<TUsageForm> forms;
    // How many positional arguments it takes, at least and at most, and what
    // they are.
    std::pair<std::size_t, std::size_t> positionals;
    TCompletion positionalCompletion;
    std::string_view help;
    std::function<int(TCommand&, const ParsedArguments&)> run;
};

// The commands in the order the tool's help lists them.
const std::vector<TCommandEntry>& CommandTable();

// "show FILE [--json] [--kind emat|materials]": the forms joined by " | ".
std::string UsageOf(const TCommandEntry& entry);
// The flags and valued options the parser takes.
OptionSpec OptionsOf(const TCommandEntry& entry);
// The option named `name`; throws for a name the entry does not have.
const TOption& OptionNamed(const TCommandEntry& entry, std::string_view name);
