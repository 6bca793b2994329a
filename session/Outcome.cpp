#include "session/Outcome.h"

std::string OutcomeCaption(const TOutcome& outcome, TLanguage language) {
    if (outcome.addedCaption) {
        return std::string(AddedText(*outcome.addedCaption, language));
    }
    return std::string(Message(outcome.caption, language));
}

std::string OutcomeText(const TOutcome& outcome, TLanguage language) {
    if (outcome.addedText) {
        return FillIn(AddedText(*outcome.addedText, language), outcome.values);
    }
    if (outcome.range) {
        return std::string(Message(outcome.text, language)) +
               std::string(Message(AllowedRangeText, language)) + outcome.range->first + "..." +
               outcome.range->second + " !";
    }
    return std::string(Message(outcome.text, language));
}
