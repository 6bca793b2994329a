#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

#ifdef _WIN32
#include <random>
#endif

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with all it
// holds at the end of the test. On POSIX systems open to all for reading, so
// that a child running as an ordinary user can reach what it holds.
class TemporaryFolder {
public:
#ifdef _WIN32
    TemporaryFolder() {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const auto candidate =
                std::filesystem::temp_directory_path() / ("emat-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) {
                path_ = candidate;
            }
        }
        if (path_.empty()) {
            throw std::runtime_error("no temporary folder in " +
                                     std::filesystem::temp_directory_path().string());
        }
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
#else
    TemporaryFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "emat-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no temporary folder in " + pattern);
        }
        path_ = pattern;
        ::chmod(path_.c_str(), 0755);
    }
    ~TemporaryFolder() {
        ::chmod(path_.c_str(), 0755);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
#endif
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const {
        return path_;
    }

private:
    std::filesystem::path path_;
};

} // namespace testsupport
