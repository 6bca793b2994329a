#include "session/Outcome.h"

std::string OutcomeCaption(const TOutcome& outcome, TLanguage language) {
    if (outcome.addedCaption) {
        return std::string(AddedText(*outcome.addedCaption, language));
    }
    return std::string(Message(outcome.caption, language));
}

TOutcome TOutcome::FileFailure(bool saving, TFileError error) {
    TOutcome failed = Failure(FileLoadErrorCaption, FileLoadErrorCaption);
    if (saving) {
        failed.addedCaption = FileSaveErrorCaption;
    }
    failed.file = std::move(error);
    return failed;
}

std::string OutcomeText(const TOutcome& outcome, TLanguage language) {
    if (outcome.file) {
        return outcome.file->Text(language);
    }
    if (outcome.addedText) {
        std::vector<std::string> values = outcome.values;
        if (outcome.reason) {
            values.push_back(outcome.reason.Text(language));
        }
        return FillIn(AddedText(*outcome.addedText, language), values);
    }
    if (outcome.range) {
        return std::string(Message(outcome.text, language)) +
               std::string(Message(AllowedRangeText, language)) + outcome.range->first + "..." +
               outcome.range->second + " !";
    }
    return std::string(Message(outcome.text, language));
}
