/*
 * Finds the gauge's link library on disk, loads it and fills in its entry points. A search is a
 * list of folders tried in order; the first file that opens wins, and the reason each earlier one
 * failed is collected for the error text. Load publishes the library only after all the symbols
 * have resolved, so a failed attempt leaves the object unloaded and ready for another try.
 */
#include "device/LinkLibrary.h"

#include <filesystem>

#ifdef _WIN32
const char* const LinkLibraryFileName = "Velquin.dll";
#else
const char* const LinkLibraryFileName = "libVelquin.so";
#endif

const char* const PrivateLibraryFolder = "lib/emat-manager";

namespace {

// Folders and paths are UTF-8 here; std::filesystem would take a plain
// string for the ANSI code page on Windows, where a folder named outside it
// could not be found.
std::filesystem::path fromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

TLinkLibrarySearch DefaultLinkLibrarySearch() {
    TLinkLibrarySearch search;
    if (const std::string folder = platform::ExecutableFolder(); !folder.empty()) {
        // Beside the program in a build tree (and on Windows); the program's
        // own library folder once installed (/usr/bin: /usr/lib/emat-manager).
        search.folders.push_back(folder);
#ifndef _WIN32
        search.folders.push_back(utf8(fromUtf8(folder).parent_path() / PrivateLibraryFolder));
#endif
    }
    search.systemSearch = true;
    return search;
}

namespace {

std::unique_ptr<platform::DynamicLibrary> findLibrary(const TLinkLibrarySearch& search,
                                                      std::string& error) {
    std::string reasons;
    auto remember = [&reasons](const std::string& reason) {
        reasons += (reasons.empty() ? "" : "; ") + reason;
    };
    std::vector<std::string> folders = search.folders;
    if (search.systemSearch) {
        const std::vector<std::string> system = platform::SystemLibraryFolders();
        // Appended last, so a copy in one of the caller's folders wins over one in a system
        // folder.
        folders.insert(folders.end(), system.begin(), system.end());
    }
    for (const std::string& folder : folders) {
        const std::filesystem::path path = fromUtf8(folder) / LinkLibraryFileName;
        // An empty folder leaves the bare file name, which is relative too, so it is refused here
        // as well.
        if (!path.is_absolute()) {
            remember("\"" + folder + "\": not an absolute folder, not searched");
            continue;
        }
        std::error_code ignored;
        // With the error_code overload a folder that cannot be examined does not throw; it is
        // reported as not found and the search goes on.
        if (!std::filesystem::exists(path, ignored)) {
            remember(utf8(path) + ": not found");
            continue;
        }
        std::string reason;
        if (auto library = platform::DynamicLibrary::Open(utf8(path), reason)) {
            // Reasons gathered from earlier folders are dropped here: `error` is written only when
            // the whole search fails.
            return library;
        }
        remember(reason);
    }
    // An empty folder list gives no reasons, so this text keeps the error from being blank.
    error = reasons.empty() ? std::string(LinkLibraryFileName) + ": nowhere to look" : reasons;
    return nullptr;
}

// Does not stop at a missing symbol but adds its name to `missing`, so that one error can list
// them all, as in "CloseUSB, SendBulkBuffer".
template <typename Function>
void resolve(const platform::DynamicLibrary& library, const char* name, Function& entry,
             std::string& missing) {
    entry = Function(library.Symbol(name));
    if (!entry) {
        missing += (missing.empty() ? "" : ", ") + std::string(name);
    }
}

} // namespace

bool TLinkLibrary::Load(const TLinkLibrarySearch& search) {
    // Once a library is loaded, later calls succeed without looking at `search`; a different
    // search does not replace it.
    if (library_) {
        return true;
    }
    error_.clear();
    // Held in a local until every symbol is found, so an early return gives the library up.
    auto library = findLibrary(search, error_);
    if (!library) {
        return false;
    }
    // Resolved once, in this order, right after the load.
    std::string missing;
    resolve(*library, "InitUSB", InitUSB, missing);
    resolve(*library, "CloseUSB", CloseUSB, missing);
    resolve(*library, "CheckServiceBuffer", CheckServiceBuffer, missing);
    resolve(*library, "SendServiceBuffer", SendServiceBuffer, missing);
    resolve(*library, "CheckBulkBuffer", CheckBulkBuffer, missing);
    resolve(*library, "SendBulkBuffer", SendBulkBuffer, missing);
    if (!missing.empty()) {
        error_ = library->Path() + ": missing " + missing;
        // The local library goes away on return, so the entries already resolved are emptied
        // rather than left holding addresses inside it.
        InitUSB = {};
        CloseUSB = {};
        CheckServiceBuffer = SendServiceBuffer = {};
        CheckBulkBuffer = SendBulkBuffer = {};
        return false;
    }
    // Set last: Loaded() turns true only when all six entries are usable.
    library_ = std::move(library);
    return true;
}
