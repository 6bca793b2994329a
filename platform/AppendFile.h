#pragma once

#include "platform/Problem.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace platform {

// A file that programs only ever add to, one whole piece at a time, several
// of them at once: each piece goes in with one write at the file's end, so
// pieces never interleave. The file is its owner's alone (0600), and only a
// regular file is opened: a symbolic link planted in its place is refused,
// never followed, and so is a device or a pipe.
class AppendFile {
public:
    AppendFile() = default;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    ~AppendFile() { Close(); }

    // Opens `path` for adding, creating it when missing; empty when open,
    // else why not.
    Problem Open(const std::filesystem::path& path);
    bool IsOpen() const;
    // Puts `bytes` at the file's end in one write; a write that could not
    // put all of them is a problem, never retried in pieces.
    Problem Append(std::string_view bytes);
    // The file's size now, others' pieces included; 0 when it cannot be told.
    std::uint64_t Size() const;
    // Waits until no other program holds the file locked, then holds it
    // until Close: for what must not run in two programs at once.
    Problem Lock();
    void Close();

private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// Renames `from` to `to`, replacing what `to` names (a symbolic link
// itself, not what it points to); empty when done. On Windows a program
// holding `to` open is waited out within platform::HeldOpenWait.
Problem RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace platform
