#include "platform/NumberFormat.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#endif

namespace platform {

#ifdef _WIN32

namespace {

// The decimal separator of a Windows locale (null: the user's default).
// Only a single-byte ASCII separator can be typed into the value cells.
char separatorOf(const wchar_t* locale) {
    wchar_t separator[8] = {};
    if (GetLocaleInfoEx(locale, LOCALE_SDECIMAL, separator, 8) > 0 && separator[0] > 0 &&
        separator[0] < 128 && separator[1] == 0) {
        return static_cast<char>(separator[0]);
    }
    return '.';
}

} // namespace

char DecimalSeparatorOfLocale(const std::string& localeName) {
    // Locale names are ASCII ("ru-RU"); anything else names no locale.
    std::wstring name;
    for (const char c : localeName) {
        if (static_cast<unsigned char>(c) >= 128) {
            return '.';
        }
        name += static_cast<wchar_t>(c);
    }
    return name.empty() ? '.' : separatorOf(name.c_str());
}

TFormatSettings ReadUserFormatSettings() {
    TFormatSettings settings;
    settings.DecimalSeparator = separatorOf(LOCALE_NAME_USER_DEFAULT);
    return settings;
}

#else

char DecimalSeparatorOfLocale(const std::string& localeName) {
    // A locale object of our own: the process-wide locale stays untouched.
    locale_t locale = newlocale(LC_NUMERIC_MASK, localeName.c_str(), static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) {
        return '.';
    }
    const char* radix = nl_langinfo_l(RADIXCHAR, locale);
    // Only a single-byte ASCII separator can be typed into the value cells.
    char separator = '.';
    if (radix != nullptr && radix[0] > 0 && radix[1] == '\0') {
        separator = radix[0];
    }
    freelocale(locale);
    return separator;
}

TFormatSettings ReadUserFormatSettings() {
    std::string name = "C";
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') {
            name = value;
            break;
        }
    }
    TFormatSettings settings;
    settings.DecimalSeparator = DecimalSeparatorOfLocale(name);
    return settings;
}

#endif

} // namespace platform
