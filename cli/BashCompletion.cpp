#include "cli/BashCompletion.h"

#include "cli/CommandTable.h"

namespace {

// The completion of one argument, as the body of a case branch.
std::string completing(TCompletion completion) {
    switch (completion) {
    case TCompletion::ConfigFile:
        return "_filedir '@(ecf|mcf)'";
    case TCompletion::CsvFile:
        return "_filedir csv";
    case TCompletion::TableKind:
        return "COMPREPLY=($(compgen -W \"emat materials\" -- \"$cur\"))";
    case TCompletion::Nothing:
        break;
    }
    return ":";
}

} // namespace

std::string BashCompletion() {
    const auto& table = CommandTable();
    std::string commands;
    for (const TCommandEntry& entry : table) {
        commands += (commands.empty() ? "" : " ") + std::string(entry.name);
    }
    std::string values;
    std::string options;
    std::string positionals;
    for (const TCommandEntry& entry : table) {
        const std::string name(entry.name);
        std::string names;
        for (const TOption& option : entry.options) {
            names += std::string(option.name) + " ";
            if (!option.value.empty()) {
                values += "    \"" + name + " " + std::string(option.name) + "\")\n        " +
                          completing(option.completion) + "\n        return\n        ;;\n";
            }
        }
        options += "    " + name + ") options=\"" + names + "--help\" ;;\n";
        positionals += "    " + name + ") " + completing(entry.positionalCompletion) + " ;;\n";
    }
    return "# bash completion for ematcfg: its commands, each command's options, and\n"
           "# what each argument takes. Made from ematcfg's command table\n"
           "# (cli/Commands.cpp) by build/bin/ematcfg-completion; do not edit by hand.\n"
           "_ematcfg() {\n"
           "    local cur prev words cword\n"
           "    _init_completion || return\n"
           "\n"
           "    local commands=\"" +
           commands +
           "\"\n"
           "    local command=\"\" i\n"
           "    for ((i = 1; i < cword; i++)); do\n"
           "        case ${words[i]} in\n"
           "        -*) ;;\n"
           "        *) command=${words[i]}; break ;;\n"
           "        esac\n"
           "    done\n"
           "\n"
           "    if [[ -z $command ]]; then\n"
           "        COMPREPLY=($(compgen -W \"$commands --help\" -- \"$cur\"))\n"
           "        return\n"
           "    fi\n"
           "\n"
           "    case \"$command $prev\" in\n" +
           values +
           "    esac\n"
           "\n"
           "    local options\n"
           "    case $command in\n" +
           options +
           "    esac\n"
           "    if [[ $cur == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
           "        return\n"
           "    fi\n"
           "    case $command in\n" +
           positionals + "    esac\n} && complete -F _ematcfg ematcfg\n";
}
