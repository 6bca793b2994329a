#pragma once

#include "model/StringsConst.h"

namespace platform {

// The column of the message table for the user: Russian under a Russian
// locale (the first set of LC_ALL, LC_MESSAGES and LANG; on Windows the
// user's default UI language), English otherwise.
TLanguage ReadUserLanguage();

} // namespace platform
