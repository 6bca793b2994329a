// Linked into every test program: before main runs, the home folder and the
// standard per-user folders point into a fresh temporary folder of the
// program's own, removed when it ends. Whatever a test, Qt or a program the
// test starts writes "for the user" stays out of the real home.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace {

void setVariable(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

class TIsolatedHome {
public:
    TIsolatedHome() {
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path base = fs::temp_directory_path(error);
        if (error) {
            return;
        }
#ifdef _WIN32
        const auto id = _getpid();
#else
        const auto id = getpid();
#endif
        for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
            const fs::path candidate =
                base / ("emat-test-home-" + std::to_string(id) + "-" + std::to_string(attempt));
            if (fs::create_directory(candidate, error) && !error) {
                folder_ = candidate;
            }
        }
        if (folder_.empty()) {
            std::abort(); // a test run that would write into the real home must not start
        }
        const std::pair<const char*, const char*> variables[] = {
            {"HOME", "home"},          {"XDG_CONFIG_HOME", "config"},
            {"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"},
            {"LOCALAPPDATA", "local"}, {"APPDATA", "roaming"},
        };
        for (const auto& [name, sub] : variables) {
            fs::create_directories(folder_ / sub, error);
            setVariable(name, (folder_ / sub).string());
        }
    }
    ~TIsolatedHome() {
        std::error_code ignored;
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_, ignored);
        }
    }
    TIsolatedHome(const TIsolatedHome&) = delete;
    TIsolatedHome& operator=(const TIsolatedHome&) = delete;

private:
    std::filesystem::path folder_;
};

const TIsolatedHome isolatedHome;

} // namespace
