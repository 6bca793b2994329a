#include "platform/NumberFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <windows.h>

namespace {

TEST(NumberFormatWindowsTest, TheSeparatorOfANamedLocale) {
    const struct {
        const char* locale;
        char separator;
    } cases[] = {{"ru-RU", ','},      {"de-DE", ','}, {"en-US", '.'},        {"ja-JP", '.'},
                 {"xx-NOWHERE", '.'}, {"", '.'},      {"ru-RU\xC3\xA9", '.'}};
    for (const auto& c : cases) {
        EXPECT_EQ(platform::DecimalSeparatorOfLocale(c.locale), c.separator) << c.locale;
    }
}

// The user's default locale, not the system's nor the invariant one.
TEST(NumberFormatWindowsTest, TheUsersFormatIsTheUsersDefaultLocale) {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    ASSERT_GT(GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH), 0);
    std::string ascii;
    for (const wchar_t* c = name; *c != 0; ++c) {
        ascii += static_cast<char>(*c);
    }
    EXPECT_EQ(platform::ReadUserFormatSettings().DecimalSeparator,
              platform::DecimalSeparatorOfLocale(ascii))
        << ascii;
}

} // namespace
