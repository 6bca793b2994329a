#pragma once

#include <string_view>

// What the operator may type into a configuration name, for the name dialog
// and for names imported from a table alike.

// The characters a typed name must not hold, as UTF-8.
std::string_view ConfigNameForbiddenCharsUtf8();

// Whether a typed name may not hold `character`: one of the forbidden
// characters above or a control character (codes 0 to 31 and 127), which
// would end or split the name in files and on the gauge.
bool IsForbiddenInConfigName(char32_t character);
