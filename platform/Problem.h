#pragma once

#include "model/ReasonTexts.h"

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// An error code of the system behind a reason: errno, or on Windows the
// code GetLastError gives.
struct SystemError {
    int code = 0;
    bool windows = false;
};

// The system's reason for `error` in `language`: its own words in English,
// the common ones in Russian in ours, and otherwise its number.
std::string SystemErrorText(const SystemError& error, TLanguage language);

// Why something failed, in parts that its text joins: each a reason with
// its values and, where the system gave one, the system's reason.
class Problem {
public:
    struct Part {
        TReason reason;
        std::vector<std::string> values;
        SystemError system;
        bool hasSystem = false;
    };

    Problem() = default;
    explicit Problem(TReason reason, std::vector<std::string> values = {}) {
        Add(reason, std::move(values));
    }
    // A reason whose cause is the system's error `errno`-style `code`.
    static Problem OfErrno(TReason reason, int code);
    // A file larger than `limit` bytes, the size told in each language's units.
    static Problem LargerThan(std::size_t limit);
#ifdef _WIN32
    static Problem OfWindows(TReason reason, unsigned long code);
    Problem& AddWindows(TReason reason, unsigned long code);
#endif

    Problem& Add(TReason reason, std::vector<std::string> values = {});
    // `other`'s parts after this one's.
    Problem& Add(const Problem& other);
    Problem& AddErrno(TReason reason, int code);
    // This problem's parts after `lead` (as "cannot be saved: …").
    Problem LedBy(TReason lead) const;

    bool Empty() const {
        return parts_.empty();
    }
    explicit operator bool() const {
        return !Empty();
    }
    const std::vector<Part>& Parts() const {
        return parts_;
    }
    // The first part's reason, for those who tell the cases apart.
    TReason Reason() const {
        return parts_.at(0).reason;
    }

    std::string Text(TLanguage language) const;

private:
    std::vector<Part> parts_;
};

} // namespace platform
