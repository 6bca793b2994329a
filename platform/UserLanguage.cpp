/*
 * Chooses between Russian and English from the system's language settings.
 */
#include "platform/UserLanguage.h"

#include <cstdlib>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {

TLanguage ReadUserLanguage() {
#ifdef _WIN32
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN ? TLanguage::Russian
                                                                     : TLanguage::English;
#else
    // The first variable that is not empty decides alone: LC_ALL=C gives English even with
    // LANG=ru_RU.UTF-8.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') {
            const std::string_view name(value);
            // The third character is checked so that "ru" and "ru_RU.UTF-8" match but a longer
            // word such as "run" does not.
            return name.substr(0, 2) == "ru" &&
                           (name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@')
                       ? TLanguage::Russian
                       : TLanguage::English;
        }
    }
    return TLanguage::English;
#endif
}

} // namespace platform
