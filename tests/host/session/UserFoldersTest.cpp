// The user's folders as the XDG base-directory rules name them: an absolute
// XDG_* value is taken, a relative or empty one is ignored for the home's default.
#include "host/session/UserFolders.h"
#include "host/session/HostServices.h"
#include "host/session/Recovery.h"
#include "host/session/Settings.h"
#include "tests/support/ScopedEnv.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(UserFolders, AbsoluteXdgValuesAreTakenOthersIgnored) {
    struct Folder {
        const char* variable;
        std::function<std::string()> path;
        const char* underHome; // the default, under HOME
        const char* under;     // what the host adds to the base
    };
    const Folder folders[] = {
        {"XDG_DATA_HOME", [] { return HostServices::DataFolderPath(""); }, "/.local/share", "/quillion"},
        {"XDG_CONFIG_HOME", [] { return SettingsStore::DefaultPath(); }, "/.config",
         "/quillion/settings.ini"},
        {"XDG_STATE_HOME", [] { return RecoveryStore::DefaultStateHome(); }, "/.local/state", ""},
    };
    const ScopedEnv home("HOME", "/home/u");
    for (const Folder& folder : folders) {
        const std::string fallback = std::string("/home/u") + folder.underHome + folder.under;
        struct Case {
            const char* value; // null: unset
            std::string expected;
        };
        const Case cases[] = {
            {"/x", std::string("/x") + folder.under},
            {"/x/", std::string("/x") + folder.under},
            {"x", fallback},
            {"./x", fallback},
            {"", fallback},
            {nullptr, fallback},
        };
        for (const Case& c : cases) {
            const ScopedEnv env(folder.variable, c.value);
            EXPECT_EQ(folder.path(), c.expected) << folder.variable << "=" << (c.value ? c.value : "(unset)");
        }
    }
}

// Without an absolute HOME the password database's home stands in, for data,
// settings and recovered books alike, so they never part.
TEST(UserFolders, WithoutHomeThePasswordDatabasesHomeServesAll) {
    const std::string passwdHome = [] {
        const ScopedEnv noHome("HOME", nullptr);
        return HomeFolder();
    }();
    ASSERT_FALSE(passwdHome.empty());
    ASSERT_EQ(passwdHome[0], '/');
    const std::string base = passwdHome == "/" ? "" : passwdHome;
    struct Case {
        const char* home; // null: unset
        const char* xdg;  // for all three XDG_* variables
        std::string config, data, state;
    };
    const Case cases[] = {
        {nullptr, nullptr, base + "/.config/quillion/settings.ini", base + "/.local/share/quillion",
         base + "/.local/state"},
        {"relative/home", "relative/x", base + "/.config/quillion/settings.ini",
         base + "/.local/share/quillion", base + "/.local/state"},
        {nullptr, "/x", "/x/quillion/settings.ini", "/x/quillion", "/x"},
        {"/home/u/", nullptr, "/home/u/.config/quillion/settings.ini", "/home/u/.local/share/quillion",
         "/home/u/.local/state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("HOME=") + (c.home ? c.home : "(unset)") +
                     " XDG=" + (c.xdg ? c.xdg : "(unset)"));
        const ScopedEnv home("HOME", c.home);
        const ScopedEnv config("XDG_CONFIG_HOME", c.xdg);
        const ScopedEnv data("XDG_DATA_HOME", c.xdg);
        const ScopedEnv state("XDG_STATE_HOME", c.xdg);
        EXPECT_EQ(SettingsStore::DefaultPath(), c.config);
        EXPECT_EQ(HostServices::DataFolderPath(""), c.data);
        EXPECT_EQ(RecoveryStore::DefaultStateHome(), c.state);
    }
}

} // namespace
