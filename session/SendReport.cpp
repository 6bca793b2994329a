#include "session/SendReport.h"

#include <algorithm>
#include <array>

namespace {

struct TOutcomeNames {
    TRecordOutcome outcome;
    std::string_view key;
    TAddedText text;
};

constexpr std::array<TOutcomeNames, 5> outcomes = {{
    {TRecordOutcome::Verified, "verified", RecordVerifiedText},
    {TRecordOutcome::Declined, "declined", RecordDeclinedText},
    {TRecordOutcome::ReadsBackDifferent, "reads-back-different", RecordDiffersText},
    {TRecordOutcome::LinkFailed, "link-failed", RecordLinkFailedText},
    {TRecordOutcome::NotReached, "not-reached", RecordNotReachedText},
}};

const TOutcomeNames& namesOf(TRecordOutcome outcome) {
    return outcomes.at(static_cast<std::size_t>(outcome));
}

} // namespace

std::string_view OutcomeKey(TRecordOutcome outcome) {
    return namesOf(outcome).key;
}

std::optional<TRecordOutcome> OutcomeOfKey(std::string_view key) {
    for (const TOutcomeNames& names : outcomes) {
        if (names.key == key) {
            return names.outcome;
        }
    }
    return std::nullopt;
}

std::string_view RecordOutcomeText(TRecordOutcome outcome, TLanguage language) {
    return AddedText(namesOf(outcome).text, language);
}

std::size_t TSendReport::Count(TRecordOutcome outcome) const {
    return static_cast<std::size_t>(
        std::count_if(records.begin(), records.end(),
                      [&](const TRecordSent& r) { return r.outcome == outcome; }));
}
