// What the commands of velquin-sim share.
#include "sim/ControlToolParts.h"

#include <charconv>

namespace sim::tool {

int badArguments(Context& c, const std::string& message) {
    c.err << "velquin-sim: " << message << "\nRun `velquin-sim --help` for the commands.\n";
    return 2;
}

int failed(Context& c, const std::string& message) {
    c.err << "velquin-sim: " << message << "\n";
    return 1;
}

int unreadable(Context& c, const std::string& error) {
    return failed(c, "the state cannot be used: " + error +
                         "\nRun `velquin-sim reset` to start again from the factory memory "
                         "(the stored records are lost then).");
}

std::optional<std::uint32_t> number(const std::string& word, std::uint32_t max) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || error != std::errc{} || end != word.data() + word.size() || value > max) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint8_t> byteValue(const std::string& word) {
    const auto value = number(word, 255);
    return value ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(*value)) : std::nullopt;
}

int change(Context& c, const std::function<bool(SimState&)>& edit) {
    if (const std::string error = c.folder.Prepare(); !error.empty()) {
        return failed(c, error);
    }
    const StateLock lock(c.folder);
    if (!lock.ok()) {
        return failed(c, lock.error());
    }
    LoadedState loaded = c.folder.Load();
    if (!loaded.state) {
        return unreadable(c, loaded.error);
    }
    if (edit(*loaded.state)) {
        if (const std::string error = c.folder.Save(*loaded.state); !error.empty()) {
            return failed(c, error);
        }
    }
    return 0;
}

} // namespace sim::tool
