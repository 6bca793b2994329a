// ematcfg's command table is the one place each command's options are
// written: the usage, the parser and the bash completion come from it.
#include "cli/CommandTable.h"
#include "cli/BashCompletion.h"
#include "tests/support/Lines.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

TEST(CommandTableTest, EveryOptionIsInTheUsageOnceAndTheUsageNamesNoOther) {
    for (const TCommandEntry& entry : CommandTable()) {
        std::set<std::string_view> usage;
        for (const TUsageForm& form : entry.forms) {
            std::set<std::string_view> inForm;
            for (const auto& [name, required] : form.options) {
                EXPECT_TRUE(inForm.insert(name).second) << entry.name << " " << name;
                usage.insert(name);
            }
        }
        std::set<std::string_view> options;
        for (const TOption& option : entry.options) {
            EXPECT_TRUE(options.insert(option.name).second) << entry.name << " " << option.name;
        }
        EXPECT_EQ(usage, options) << entry.name;
        EXPECT_NO_THROW(UsageOf(entry)) << entry.name;
    }
}

// The packaged script is the one the table makes; after a change to the
// table: build/bin/ematcfg-completion > packaging/ematcfg.bash-completion
TEST(CommandTableTest, ThePackagedCompletionIsMadeFromTheTable) {
    EXPECT_EQ(testsupport::ReadFile(PACKAGED_COMPLETION), BashCompletion());
}

#ifndef _WIN32
// What the script offers after the words typed, under bash, with
// bash-completion's two helpers standing in as plain functions.
std::vector<std::string> offered(const std::string& typed) {
    const std::string script =
        "_init_completion() { cur=${COMP_WORDS[COMP_CWORD]}; "
        "prev=${COMP_WORDS[COMP_CWORD-1]}; words=(\"${COMP_WORDS[@]}\"); cword=$COMP_CWORD; }\n"
        "_filedir() { COMPREPLY=(\"files:$1\"); }\n"
        "source \"$0\"\n"
        "read -ra COMP_WORDS <<<\"$1\"\n"
        "[[ $1 == *' ' ]] && COMP_WORDS+=('')\n"
        "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
        "_ematcfg\n"
        "((${#COMPREPLY[@]} == 0)) || printf '%s\\n' \"${COMPREPLY[@]}\"\n";
    const testsupport::ProcessResult result =
        testsupport::run({"bash", "-c", script, PACKAGED_COMPLETION, typed});
    EXPECT_EQ(result.exitCode, 0) << typed << ": " << result.err;
    auto words = testsupport::Lines(result.out);
    std::sort(words.begin(), words.end());
    return words;
}

TEST(CommandTableTest, TheCompletionOffersWhatEachArgumentTakes) {
    using Words = std::vector<std::string>;
    EXPECT_EQ(offered("ematcfg export a.ecf -o "), Words{"files:csv"});
    EXPECT_EQ(offered("ematcfg import a.csv -o "), Words{"files:@(ecf|mcf)"});
    EXPECT_EQ(offered("ematcfg import "), Words{"files:csv"});
    EXPECT_EQ(offered("ematcfg show "), Words{"files:@(ecf|mcf)"});
    EXPECT_EQ(offered("ematcfg receive "), (Words{"emat", "materials"}));
    EXPECT_EQ(offered("ematcfg send a.ecf --kind m"), Words{"materials"});
    EXPECT_EQ(offered("ematcfg import a.csv --versions "), Words{});
    EXPECT_EQ(offered("ematcfg st"), Words{"status"});
    for (const TCommandEntry& entry : CommandTable()) {
        Words options{"--help"};
        for (const TOption& option : entry.options) {
            options.emplace_back(option.name);
        }
        std::sort(options.begin(), options.end());
        EXPECT_EQ(offered("ematcfg " + std::string(entry.name) + " -"), options) << entry.name;
    }
}
#endif

} // namespace
