#include "model/ConfigNameRules.h"

std::string_view ConfigNameForbiddenCharsUtf8() {
    return "~!@#$%^&*()\"№;%:?*[]{}<>\\'/.,|=";
}

bool IsForbiddenInConfigName(char32_t character) {
    if (character < 0x20 || character == 0x7F) {
        return true;
    }
    if (character == U'№') {
        return true; // the one character of the list beyond ASCII
    }
    return character < 0x80 && ConfigNameForbiddenCharsUtf8().find(static_cast<char>(character)) !=
                                   std::string_view::npos;
}
