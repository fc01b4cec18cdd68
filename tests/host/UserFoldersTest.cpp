// The user's folders as the XDG base-directory rules name them: an absolute
// XDG_* value is taken, a relative or empty one is ignored for the home's default.
#include "host/UserFolders.h"
#include "host/HostServices.h"
#include "host/Recovery.h"
#include "host/Settings.h"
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
        {"XDG_DATA_HOME", [] { return QuillionHost::DataFolderPath(""); }, "/.local/share", "/quillion"},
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

} // namespace
