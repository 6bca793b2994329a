#pragma once

#include "sim/SimState.h"

#include <optional>
#include <string>
#include <vector>

namespace sim {

// Where the simulated gauge keeps its memory: $VELQUIN_SIM_HOME if set, else
// $XDG_STATE_HOME/velquin-sim, else ~/.local/state/velquin-sim; on Windows
// %VELQUIN_SIM_HOME% else %LOCALAPPDATA%\velquin-sim. Empty when none of
// them can be made out.
std::string StateFolderPath();

struct LoadedState {
    std::optional<SimState> state;
    bool factory = false; // nothing stored yet: the factory state
    std::string error;    // why the stored state cannot be used
};

// The files of one state folder. Every change goes to a new file that is
// flushed and renamed over the old one, so a reader never meets half a file;
// read-modify-write sequences hold the folder's lock (StateLock).
class StateFolder {
public:
    explicit StateFolder(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    std::string statePath() const { return path_ + "/state"; }

    // Creates the folder (and missing parents) private to the user. The
    // reason when it cannot be made, else empty.
    std::string Prepare() const;

    LoadedState Load() const;
    std::string Save(const SimState& state) const; // empty on success

    // The trace is a log: lines are appended whole under the lock, and a
    // line cut off by a crash is dropped when read.
    std::string AppendTrace(const std::string& line) const;
    struct Trace {
        std::vector<std::string> lines;
        std::string error;
    };
    Trace ReadTrace() const;
    std::string ClearTrace() const;

private:
    std::string path_;
};

// Holds the state folder's lock for as long as it lives: flock() (on Windows
// LockFileEx) on the folder's lock file, shared by the library and the control tool.
class StateLock {
public:
    explicit StateLock(const StateFolder& folder);
    ~StateLock();
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;

    bool ok() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

} // namespace sim
