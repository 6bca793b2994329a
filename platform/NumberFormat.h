#pragma once

#include "model/FormatSettings.h"

#include <string>

namespace platform {

// The number format of the user's default locale: on Windows the user's
// default locale, elsewhere the first set of LC_ALL, LC_NUMERIC and LANG.
// Falls back to the point when the locale is unknown to the system.
TFormatSettings ReadUserFormatSettings();

// The decimal separator of the named locale (POSIX: "ru_RU.UTF-8", Windows:
// "ru-RU"), or the point when the system does not know it.
char DecimalSeparatorOfLocale(const std::string& localeName);

} // namespace platform
