#include "cli/CommandTable.h"

#include <algorithm>
#include <stdexcept>

const TOption& OptionNamed(const TCommandEntry& entry, std::string_view name) {
    const auto found = std::find_if(entry.options.begin(), entry.options.end(),
                                    [&](const TOption& option) { return option.name == name; });
    if (found == entry.options.end()) {
        throw std::logic_error(std::string(__FILE__) + ":" + std::to_string(__LINE__) +
                               ": the usage of " + std::string(entry.name) + " names option " +
                               std::string(name) + ", which it does not have");
    }
    return *found;
}

std::string UsageOf(const TCommandEntry& entry) {
    std::string usage;
    for (const TUsageForm& form : entry.forms) {
        usage += (usage.empty() ? "" : " | ") + std::string(entry.name);
        if (!form.positionals.empty()) {
            usage += " " + std::string(form.positionals);
        }
        for (const auto& [name, required] : form.options) {
            const TOption& option = OptionNamed(entry, name);
            std::string text(option.name);
            if (!option.value.empty()) {
                text += " " + std::string(option.value);
            }
            usage += required ? " " + text : " [" + text + "]";
        }
    }
    return usage;
}

OptionSpec OptionsOf(const TCommandEntry& entry) {
    OptionSpec accepted;
    for (const TOption& option : entry.options) {
        (option.value.empty() ? accepted.flags : accepted.valued).emplace(option.name);
    }
    return accepted;
}
