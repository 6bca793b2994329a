#include "platform/NumberFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Builds a Russian locale into a private folder and points the system at it,
// so the test does not depend on the locales this machine has generated.
class NumberFormatTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("emat-locale-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        const std::string command = "localedef -i ru_RU -f UTF-8 " +
                                    (folder_ / "ru_RU.UTF-8").string() + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0 || !fs::exists(folder_ / "ru_RU.UTF-8")) {
            GTEST_SKIP() << "localedef cannot build ru_RU here (package locales missing)";
        }
        ::setenv("LOCPATH", folder_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("LOCPATH");
        fs::remove_all(folder_);
        for (const char* v : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
            ::unsetenv(v);
        }
    }
    fs::path folder_;
};

TEST_F(NumberFormatTest, TheSeparatorOfANamedLocale) {
    EXPECT_EQ(platform::DecimalSeparatorOfLocale("ru_RU.UTF-8"), ',');
    EXPECT_EQ(platform::DecimalSeparatorOfLocale("C"), '.');
    EXPECT_EQ(platform::DecimalSeparatorOfLocale("xx_NOWHERE.UTF-8"), '.');
}

TEST_F(NumberFormatTest, TheUsersLocaleComesFromTheFirstVariableSet) {
    struct Case {
        const char* lcAll;
        const char* lcNumeric;
        const char* lang;
        char separator;
    };
    for (const Case c :
         {Case{nullptr, nullptr, "ru_RU.UTF-8", ','}, Case{nullptr, "ru_RU.UTF-8", "C", ','},
          Case{"C", "ru_RU.UTF-8", "ru_RU.UTF-8", '.'}, Case{"", "ru_RU.UTF-8", "C", ','},
          Case{nullptr, nullptr, nullptr, '.'}}) {
        for (auto [name, value] :
             {std::pair{"LC_ALL", c.lcAll}, std::pair{"LC_NUMERIC", c.lcNumeric},
              std::pair{"LANG", c.lang}}) {
            if (value != nullptr) {
                ::setenv(name, value, 1);
            } else {
                ::unsetenv(name);
            }
        }
        EXPECT_EQ(platform::ReadUserFormatSettings().DecimalSeparator, c.separator)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcNumeric ? c.lcNumeric : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

} // namespace
