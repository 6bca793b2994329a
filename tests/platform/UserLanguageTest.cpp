/*
 * Checks the language that ReadUserLanguage picks from the environment, with one table whose rows
 * each set or remove all three variables before the call, so that nothing carries over from the
 * row before.
 */
#include "platform/UserLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace {

struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    TLanguage language;
};

// A null value removes the variable, while "" leaves it set but empty; the table needs both.
void setOrUnset(const char* name, const char* value) {
    if (value != nullptr) {
        ::setenv(name, value, 1);
    } else {
        ::unsetenv(name);
    }
}

TEST(UserLanguageTest, TheFirstVariableSetOfLcAllLcMessagesAndLangDecides) {
    using enum TLanguage;
    // "ru" counts alone or before "_" or "@", but "rue_XX" only begins with the same letters and
    // gives English. "C" in a deciding variable also gives English, even when a later one says
    // Russian.
    const Case cases[] = {
        {nullptr, nullptr, "ru_RU.UTF-8", Russian},
        {nullptr, nullptr, "en_GB.UTF-8", English},
        {"en_US.UTF-8", nullptr, "ru_RU.UTF-8", English},
        {"ru_RU.UTF-8", nullptr, "en_US.UTF-8", Russian},
        {"ru_RU.UTF-8", "en_US.UTF-8", "en_US.UTF-8", Russian},
        {"C", "ru_RU.UTF-8", "ru_RU.UTF-8", English},
        {nullptr, "ru_RU.UTF-8", "C", Russian},
        {nullptr, "C.UTF-8", "ru_RU.UTF-8", English},
        {"", "", "ru", Russian}, // an empty variable counts as unset
        {"ru@latin", nullptr, nullptr, Russian},
        {"rue_XX", nullptr, nullptr, English},
        {nullptr, nullptr, nullptr, English},
    };
    for (const Case& c : cases) {
        setOrUnset("LC_ALL", c.lcAll);
        setOrUnset("LC_MESSAGES", c.lcMessages);
        setOrUnset("LANG", c.lang);
        EXPECT_EQ(platform::ReadUserLanguage(), c.language)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        ::unsetenv(name);
    }
}

} // namespace
