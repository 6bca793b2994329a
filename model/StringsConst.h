#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The texts the program sets on the screen, each in English (column 0) and
// Russian (column 1), UTF-8. Leading and trailing spaces are part of the texts
// because the program joins them.
enum class TLanguage { English = 0, Russian = 1 };

struct TMessageEntry {
    std::string_view English;
    std::string_view Russian;
};

// The entries by what they say; each value is the entry's number in the table.
enum TMessageNumber : std::size_t {
    ProgramTitle = 0,
    NewConfigNamePrompt = 1,
    ConfigNameLabel = 2,
    BlankConfigNameError = 3,
    InputErrorCaption = 4,
    EMATNameTitle = 5,
    MaterialNameTitle = 6,
    VelocityTitle = 7,
    VelocityInchTitle = 8,
    DelayTitle = 9,
    LowLimitTitle = 10,
    StartGainTitle = 11,
    ParameterInputErrorCaption = 12,
    DelayInputError = 13,
    StartGainInputError = 14,
    ReceiveErrorCaption = 15,
    ReceiveEMATError = 16,
    ReceiveMaterialsError = 17,
    SendMaterialsError = 18,
    SendEMATError = 19,
    VelocityInputError = 20,
    SendErrorCaption = 21,
    OverwriteQuestion = 22,
    FileLoadErrorCaption = 23,
    MaterialsFileLoadError = 24,
    EMATFileLoadError = 25,
    EMATPageTitle = 26,
    MaterialsPageTitle = 27,
    ConfigsCaption = 28,
    ParamsCaption = 29,
    NotSelectedText = 30,
    NoUSBDeviceText = 31,
    AllowedRangeText = 32,
    ApplyingMaterialsText = 33,
    ApplyingEMATText = 34,
    ForbiddenCharPrefix = 35,
    ForbiddenCharSuffix = 36,
    ForbiddenCharsPrefix = 37,
    ForbiddenCharsSuffix = 38,
    ForbiddenCharsCaption = 39,
    SaveEMATTitle = 40,
    SaveMaterialsTitle = 41,
    OpenEMATTitle = 42,
    OpenMaterialsTitle = 43,
    SendingEMATCaption = 44,
    ReceivingEMATCaption = 45,
    SendingMaterialsCaption = 46,
    ReceivingMaterialsCaption = 47,
};

inline constexpr std::size_t MessageCount = 48;
extern const std::array<TMessageEntry, MessageCount> MessageTable;

// Entry `number` in `language`; throws std::out_of_range for a number past the table.
std::string_view Message(std::size_t number, TLanguage language = TLanguage::Russian);
