#pragma once

#include <utility>

// Runs `undo` when the scope ends, however it ends: the counterpart of
// whatever the scope began (the busy cursor, the progress window, Busy).
template <typename Undo> class ScopeExit {
public:
    explicit ScopeExit(Undo undo) : undo_(std::move(undo)) {}
    ~ScopeExit() { undo_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Undo undo_;
};
