#pragma once

#include "platform/AppendFile.h"
#include "platform/Problem.h"
#include "session/SendReport.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The journal of sends: one JSON object a line (UTF-8) in journal.jsonl in
// the user's data folder, an entry for every send from either front end,
// what the gauge held and what was sent, record by record. Entries are only
// ever added, each with one write of one whole line, so that programs
// sending at once each leave a whole line. Before the file would pass
// `rotateAt` bytes it becomes journal.1.jsonl, replacing the older one, and
// a new journal.jsonl is begun.

struct TJournalSettings {
    bool enabled = true;
    // Empty: the user's data folder (platform::UserDataFolder), looked up at
    // each send.
    std::filesystem::path folder;
    std::string program = "emat-manager";
    // The time an entry is stamped with; tests stand in for the clock.
    std::function<std::chrono::system_clock::time_point()> now = [] {
        return std::chrono::system_clock::now();
    };
    std::uint64_t rotateAt = 10 * 1024 * 1024;
};

inline constexpr const char* JournalFileName = "journal.jsonl";
inline constexpr const char* OlderJournalFileName = "journal.1.jsonl";
// Held while the journal is rotated; empty, never renamed.
inline constexpr const char* JournalLockFileName = "journal.lock";

// The journal's file the settings name, or why there is none.
struct TJournalPath {
    std::filesystem::path path;
    platform::Problem problem;
};
TJournalPath JournalPathOf(const TJournalSettings& settings);

// `when` in the local time zone with its offset from UTC,
// "2027-01-02T13:08:51+03:00".
std::string JournalTime(std::chrono::system_clock::time_point when);

// One entry as its line, without the line end; and back, nothing when the
// text is not an entry.
std::string JournalLine(const TSendReport& entry);
std::optional<TSendReport> ParseJournalLine(std::string_view line);

// The journal opened for a send: opened before anything is written to the
// gauge, so that a journal that cannot be written refuses the send.
class TJournalWriter {
public:
    // Makes the folder (its owner's alone) when missing and opens the file;
    // empty when open, else why not.
    platform::Problem Open(const TJournalSettings& settings);
    const std::filesystem::path& Path() const { return path_; }
    // Adds the entry as one line, rotating first when the line would take
    // the file past the settings' size.
    platform::Problem Append(const TSendReport& entry);

private:
    platform::AppendFile file_;
    std::filesystem::path path_;
    std::uint64_t rotateAt_ = 0;
};

// What reading the journal found: its entries newest first, and a note for
// each line skipped (a last line cut off by a power cut, a line that is no
// entry), in `language`.
struct TJournalRead {
    std::vector<TSendReport> entries;
    std::vector<std::string> notes;
    platform::Problem problem; // the journal could not be read; no file is none
    std::filesystem::path path;
};
TJournalRead ReadJournal(const TJournalSettings& settings, TLanguage language = TLanguage::Russian);
