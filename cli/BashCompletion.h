#pragma once

#include <string>

// The bash completion script of ematcfg (packaging/ematcfg.bash-completion),
// made from the command table: the commands, each command's options, and
// what each option's value and each positional argument take.
std::string BashCompletion();
