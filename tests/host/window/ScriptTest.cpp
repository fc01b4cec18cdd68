// Reading the headless mode's scripts: the steps, the key names, and a clear
// word for the line at fault.
#include "host/window/Script.h"
#include "platform/window/Messages.h"

#include <gtest/gtest.h>

namespace {

// Nine script lines give seven steps: the comment and the blank line make none. The input also
// mixes a CRLF ending, an indented step and padded button text, all of which must be accepted.
TEST(Script, ReadsEveryKindOfStep) {
    std::string error;
    // The u8 prefix on the first piece applies to the whole joined literal, so the Japanese text
    // is UTF-8 whatever the compiler's execution character set. The cast is needed where u8
    // literals are char8_t.
    const auto steps = ParseScript(reinterpret_cast<const char*>(u8"# a comment\n"
                                                                 "\n"
                                                                 "click 10 20\r\n"
                                                                 "  dclick 3 4\n"
                                                                 "button  おこづかい帳  \n"
                                                                 "key ctrl+shift+Tab\n"
                                                                 "text 1200 円\n"
                                                                 "wait 250\n"
                                                                 "move 30 40\n"),
                                   error);
    ASSERT_TRUE(steps) << error;
    // An ASSERT, since the indexing below would run past the end of a shorter list.
    ASSERT_EQ(steps->size(), 7u);
    const auto& s = *steps;
    EXPECT_EQ(s[0].kind, ScriptStep::Kind::Click);
    EXPECT_EQ(s[0].x, 10);
    EXPECT_EQ(s[0].y, 20);
    EXPECT_EQ(s[0].line, 3);
    EXPECT_EQ(s[1].kind, ScriptStep::Kind::DoubleClick);
    EXPECT_EQ(s[2].text, reinterpret_cast<const char*>(u8"おこづかい帳"));
    EXPECT_EQ(s[3].key, VK_TAB);
    // Modifiers are kept apart from the key, in the order written.
    EXPECT_EQ(s[3].with, (std::vector<int>{VK_CONTROL, VK_SHIFT}));
    EXPECT_EQ(s[4].text, reinterpret_cast<const char*>(u8"1200 円"));
    EXPECT_EQ(s[5].milliseconds, 250u);
    EXPECT_EQ(s[6].kind, ScriptStep::Kind::Move);
    EXPECT_EQ(s[6].x, 30);
    EXPECT_EQ(s[6].y, 40);
}

TEST(Script, NamesTheLineItCannotRead) {
    const struct {
        const char* script;
        const char* says;
    } cases[] = {
        {"click 1\n", "script line 1: cannot read 'click 1'"},
        {"\nclick 1 2 3\n", "script line 2: cannot read"},
        {"move 5\n", "script line 1: cannot read 'move 5'"},
        {"jump 3\n", "script line 1: unknown step 'jump'"},
        {"key Hyper\n", "cannot read 'key Hyper'"},
        {"key super+A\n", "cannot read"},
        {"wait -5\n", "cannot read"},
        {"text\n", "cannot read"},
        {"text \xff\xfe\n", "cannot read"}, // not UTF-8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::string error;
        EXPECT_FALSE(ParseScript(c.script, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(Script, KeyNames) {
    // A key of 0 means the name is refused. Case does not matter, and a single letter gives its
    // capital's code. F12 is VK_F1 + 11, while F0 and F13 fall outside the range. Menu means the
    // context menu key, not VK_MENU, which is Alt.
    const struct {
        const char* name;
        int key;
    } cases[] = {
        // clang-format off
        {"Return", VK_RETURN}, {"enter", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"Back", VK_BACK},
        {"PageDown", VK_NEXT}, {"a", 'A'},           {"7", '7'},            {"F1", VK_F1},
        {"f12", VK_F1 + 11},   {"F13", 0},           {"F0", 0},             {"", 0},
        {"AB", 0},             {"+", 0},             {"Home", VK_HOME},     {"End", VK_END},
        {"Prior", VK_PRIOR},   {"next", VK_NEXT},    {"F2", VK_F2},         {"F10", VK_F10},
        {"Apps", VK_APPS},     {"Menu", VK_APPS},
        // clang-format on
    };
    for (const auto& c : cases) EXPECT_EQ(ParseKey(c.name), c.key) << c.name;
}

} // namespace
