#include "session/Backups.h"

#include "platform/DataFolder.h"
#include "platform/SafeFile.h"
#include "session/TableOps.h"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace fs = std::filesystem;

namespace {

// Past this many backups in one second something is wrong; stop looking.
constexpr unsigned LastSequence = 10000;

std::string_view extensionOf(TableKind kind) {
    return kind == TableKind::EMAT ? ".ecf" : ".mcf";
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// The number of `length` digits at `text[at]`.
int number(std::string_view text, std::size_t at, std::size_t length) {
    int value = 0;
    for (const char digit : text.substr(at, length)) {
        value = value * 10 + (digit - '0');
    }
    return value;
}

// "YYYY-MM-DDTHH-MM-SS" of a time that can be: a real date, hours to 23,
// minutes to 59, seconds to 60 (a leap second, as a time zone that counts
// them names it). Not checked against the time zone: a backup named in
// one stays a backup when listed in another.
bool isStamp(std::string_view text) {
    if (text.size() != 19) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char expected = i == 4 || i == 7 || i == 13 || i == 16 ? '-' : i == 10 ? 'T' : '0';
        if (expected == '0' ? !allDigits(text.substr(i, 1)) : text[i] != expected) {
            return false;
        }
    }
    const std::chrono::year_month_day date{
        std::chrono::year{number(text, 0, 4)},
        std::chrono::month{static_cast<unsigned>(number(text, 5, 2))},
        std::chrono::day{static_cast<unsigned>(number(text, 8, 2))}};
    return date.ok() && number(text, 11, 2) <= 23 && number(text, 14, 2) <= 59 &&
           number(text, 17, 2) <= 60;
}

// Removes the backups past the newest `keep`, counting the one just written
// (`written`) among them however old a clock set back names it. Names dated
// after `nowStamp` (planted, or written while the clock ran ahead) are
// neither counted nor removed: else they would push out every real backup.
// One that cannot be removed stays: the backup just written is what matters.
void prune(const fs::path& folder, std::size_t keep, const fs::path& written,
           const std::string& nowStamp) {
    std::size_t kept = 1;
    for (const TBackupFile& backup : ListBackups(folder)) {
        if (backup.path == written || backup.name.stamp > nowStamp) {
            continue;
        }
        if (kept < keep) {
            ++kept;
            continue;
        }
        std::error_code ignored;
        fs::remove(backup.path, ignored);
    }
}

// `what`, for the reason the file system library gave.
platform::Problem problemOf(TReason what, const std::error_code& error) {
#ifdef _WIN32
    if (error.category() == std::system_category()) {
        return platform::Problem::OfWindows(what, static_cast<unsigned long>(error.value()));
    }
#endif
    return platform::Problem::OfErrno(what, error.value());
}

} // namespace

std::string TBackupName::FileName() const {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on
    // "-" + std::to_string(...) in optimised builds.
    std::string name = stamp;
    name.append("-").append(KindName(kind));
    if (sequence > 1) {
        name.append("-").append(std::to_string(sequence));
    }
    name.append(extensionOf(kind));
    return name;
}

std::strong_ordering TBackupName::operator<=>(const TBackupName& other) const {
    if (const auto byTime = stamp <=> other.stamp; byTime != 0) {
        return byTime;
    }
    if (const auto bySequence = sequence <=> other.sequence; bySequence != 0) {
        return bySequence;
    }
    return kind <=> other.kind;
}

std::optional<TBackupName> ParseBackupName(std::string_view fileName) {
    if (fileName.size() < 20 || !isStamp(fileName.substr(0, 19)) || fileName[19] != '-') {
        return std::nullopt;
    }
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot < 20) {
        return std::nullopt;
    }
    std::string_view middle = fileName.substr(20, dot - 20); // "materials" or "materials-2"
    unsigned sequence = 1;
    if (const std::size_t dash = middle.find('-'); dash != std::string_view::npos) {
        const std::string_view number = middle.substr(dash + 1);
        // As the program writes them: 2 and up, no leading zero, not absurdly long.
        if (!allDigits(number) || number[0] == '0' || number.size() > 9) {
            return std::nullopt;
        }
        sequence = static_cast<unsigned>(std::stoul(std::string(number)));
        if (sequence < 2) {
            return std::nullopt;
        }
        middle = middle.substr(0, dash);
    }
    const std::optional<TableKind> kind = KindNamed(middle);
    if (!kind || fileName.substr(dot) != extensionOf(*kind)) {
        return std::nullopt;
    }
    return TBackupName{std::string(fileName.substr(0, 19)), *kind, sequence};
}

std::string BackupStamp(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
#ifdef _WIN32
    ::localtime_s(&local, &seconds);
#else
    ::localtime_r(&seconds, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H-%M-%S", &local);
    return text;
}

std::string StampText(std::string_view stamp) {
    std::string text(stamp);
    if (isStamp(stamp)) {
        text[10] = ' ';
        text[13] = text[16] = ':';
    }
    return text;
}

TBackupFolder BackupFolderOf(const TBackupSettings& settings) {
    if (!settings.folder.empty()) {
        return {settings.folder, {}};
    }
    const platform::FolderLookup lookup = platform::BackupsFolder();
    return {lookup.folder, lookup.problem};
}

std::vector<TBackupFile> ListBackups(const fs::path& folder, platform::Problem* problem) {
    std::vector<TBackupFile> backups;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code typeError;
        if (!entry->is_regular_file(typeError) || entry->is_symlink(typeError)) {
            continue;
        }
        if (auto name = ParseBackupName(entry->path().filename().string())) {
            backups.push_back({entry->path(), std::move(*name)});
        }
    }
    if (error && error != std::errc::no_such_file_or_directory && problem != nullptr) {
        *problem = platform::Problem(TReason::Named, {folder.string()});
        std::error_code typeError;
        if (error == std::errc::not_a_directory ||
            (fs::exists(folder, typeError) && !fs::is_directory(folder, typeError))) {
            problem->Add(TReason::IsNotAFolder);
        } else {
            problem->Add(problemOf(TReason::CannotBeRead, error));
        }
    }
    std::sort(backups.begin(), backups.end(),
              [](const TBackupFile& a, const TBackupFile& b) { return a.name > b.name; });
    return backups;
}

template <typename Table>
TBackupResult WriteBackup(const TBackupSettings& settings, TVersionedTable<Table>& table) {
    const TBackupFolder where = BackupFolderOf(settings);
    if (where.folder.empty()) {
        return {{}, {}, where.problem};
    }
    if (platform::Problem unmade = platform::MakeOwnFolder(where.folder); unmade) {
        return {{}, where.folder, std::move(unmade)};
    }
    // The file takes its name only when whole, and never one that another
    // backup, of this program or another one running, has.
    const TBackupName first{BackupStamp(settings.now()), TTableOps<Table>::Kind, 1};
    const platform::NewFileWrite written = platform::WriteNewFileSafely(
        where.folder.string(), TTableOps<Table>::Text(table.records, table.versions),
        [&first](unsigned sequence) {
            TBackupName name = first;
            name.sequence = sequence;
            return sequence > LastSequence ? std::string() : name.FileName();
        });
    if (written.namesUsedUp) {
        return {{}, where.folder, platform::Problem(TReason::NoFreeBackupName, {first.stamp})};
    }
    if (!written.ok) {
        platform::Problem problem = written.problem;
        if (!written.path.empty()) {
            problem =
                platform::Problem(TReason::Named, {fs::path(written.path).filename().string()})
                    .Add(written.problem);
        }
        return {{}, where.folder, std::move(problem)};
    }
    const fs::path path(written.path);
    prune(where.folder, settings.keep, path, first.stamp);
    return {path, where.folder, {}};
}

template TBackupResult WriteBackup(const TBackupSettings&, TVersionedTable<TEMATConfigs>&);
template TBackupResult WriteBackup(const TBackupSettings&, TVersionedTable<TMaterialConfigs>&);
