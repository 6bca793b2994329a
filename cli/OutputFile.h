#pragma once

#include "cli/CommandSupport.h"

#include <optional>
#include <string>
#include <vector>

// What ematcfg checks before it writes a file with -o, so that a command
// never destroys its own input or a file of the other format by mistake.

enum class OutputFormat { ConfigFile, Csv };

struct OutputPlan {
    std::string path;                // -o
    OutputFormat format;             // what will be written there
    std::optional<TableKind> kind;   // the table of a config file
    std::vector<std::string> inputs; // files the command reads
    bool force = false;              // --force
};

// Ends the command (exit 2) when the output is a folder or its folder is
// missing, when the output is the same file as one of the
// inputs (the same device and inode, whatever the names: a hard or symbolic
// link too), and, unless --force, when it would replace an existing config
// file with CSV or a CSV file with a config file. Warns on stderr when the
// output's extension names the other table, or a config file for CSV.
void CheckOutput(TCommand& command, const OutputPlan& plan);
