// The host's settings store: what a tool sets comes back from the file after a
// restart, Japanese texts stay Japanese (UTF-8 on disk, Shift-JIS to the tool), the
// buffer is never overrun, damaged files are reported and kept, and two threads
// writing at once lose nothing.
#include "host/session/Settings.h"

#include "contract/ToolHost.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int TOOL = 23;

std::string U8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

std::string Get(const SettingsStore& store, int toolId, const char* key) {
    char buffer[TOOL_SETTING_BUFFER_SIZE];
    std::memset(buffer, 'x', sizeof buffer); // no stale terminator to lean on
    store.Get(toolId, key, buffer);
    return buffer;
}

class SettingsTest : public ::testing::Test {
protected:
    TempDir dir;
    const std::string path = dir.File("settings.ini");
};

struct RoundTrip {
    const char* key;
    const char* value; // Shift-JIS, as the tool passes it
    const char8_t* line;
};

const RoundTrip ROUND_TRIPS[] = {
    {"WndPosX", "-8", u8"WndPosX=-8"},
    {"Item1", "ガソリン", u8"Item1=ガソリン"},
    {"Item2", "レンタルCD・DVD", u8"Item2=レンタルCD・DVD"},
    {"Item3", "ソフト代", u8"Item3=ソフト代"},             // ソ is 83 5C: a backslash as second byte
    {"Item4", "機能", u8"Item4=機能"},                     // ends in the byte 5C
    {"Item5", "ｶﾞｿﾘﾝ", u8"Item5=ｶﾞｿﾘﾝ"},                   // half-width: one byte each
    {"Item6", "　全角の空白　", u8"Item6=　全角の空白　"}, // not blanks to trim
    {"Item7", "C:\\new\\", u8"Item7=C:\\\\new\\\\"},
    {"Item8", "two\r\nlines\n", u8"Item8=two\\r\\nlines\\n"},
    {"Item9", "  blanks  at the ends ", u8"Item9=\\s\\sblanks  at the ends\\s"},
    {"Item10", "\ttab=1;#2", u8"Item10=\\ttab=1;#2"},
    {" ", "the blank key", u8"\\s=the blank key"},
    {"a=b", "x", u8"a\\x3Db=x"},
    {"[tool24]", "y", u8"\\x5Btool24]=y"},
    {"; no comment", "z", u8"\\x3B no comment=z"},
};

TEST_F(SettingsTest, ValuesSurviveARestartAndAreUtf8OnDisk) {
    {
        SettingsStore store(path);
        for (const RoundTrip& c : ROUND_TRIPS) {
            ASSERT_TRUE(store.Set(TOOL, c.key, c.value)) << U8(c.line);
            EXPECT_EQ(Get(store, TOOL, c.key), c.value) << U8(c.line);
        }
    }
    SettingsStore restarted(path);
    EXPECT_EQ(restarted.Problem(), "");
    const std::string file = ReadWholeFile(path);
    for (const RoundTrip& c : ROUND_TRIPS) {
        EXPECT_EQ(Get(restarted, TOOL, c.key), c.value) << U8(c.line);
        EXPECT_NE(file.find("\n" + U8(c.line) + "\n"), std::string::npos) << U8(c.line) << "\n" << file;
    }
    EXPECT_NE(file.find("\n[tool23]\n"), std::string::npos) << file;
    EXPECT_EQ(Get(restarted, 24, "Item1"), ""); // another tool's keys are its own
}

TEST_F(SettingsTest, AMissingFileIsEmptyAndAnEmptyValueRemovesTheKey) {
    SettingsStore store(path);
    EXPECT_EQ(store.Problem(), "");
    EXPECT_EQ(Get(store, TOOL, "Item1"), "");
    ASSERT_TRUE(store.Set(TOOL, "Item1", "ガソリン"));
    ASSERT_TRUE(store.Set(TOOL, "Item1", ""));
    EXPECT_EQ(Get(store, TOOL, "Item1"), "");
    EXPECT_FALSE(store.Set(TOOL, "", "no key"));

    SettingsStore restarted(path);
    EXPECT_EQ(Get(restarted, TOOL, "Item1"), "");
    EXPECT_EQ(ReadWholeFile(path).find("tool23"), std::string::npos) << "an empty section was written";
}

TEST_F(SettingsTest, AHandEditedFileIsReadAsAPersonMeansIt) {
    WriteWholeFile(path, U8(u8"\xEF\xBB\xBF; my settings\r\n[tool23]\r\n  WndPosX = 120 \r\n"
                            u8"# old name below\r\nItem1=ガス\r\nItem1=ガソリン\r\n\r\nItem2=\r\n"));
    SettingsStore store(path);
    EXPECT_EQ(store.Problem(), "");
    EXPECT_EQ(Get(store, TOOL, "WndPosX"), "120");
    EXPECT_EQ(Get(store, TOOL, "Item1"), "ガソリン"); // the later line wins
    EXPECT_EQ(Get(store, TOOL, "Item2"), "");
}

struct Cut {
    const char* what;
    std::string value;
    std::size_t length; // of the text the tool gets
};

TEST_F(SettingsTest, LongValuesAreCutWholeCharactersWithinTheBuffer) {
    const Cut cuts[] = {
        {"single bytes", std::string(300, 'a'), 259},
        {"two-byte characters: the 130th would end at byte 260", Repeat("ガ", 200), 258},
        {"one single byte first: 129 two-byte characters fit", "x" + Repeat("ガ", 200), 259},
        {"exactly 259 bytes", "x" + Repeat("ソ", 129), 259},
        {"half-width katakana are single bytes", Repeat("ｶ", 300), 259},
    };
    SettingsStore store(path);
    for (const Cut& cut : cuts) {
        ASSERT_TRUE(store.Set(TOOL, "Long", cut.value.c_str())) << cut.what;
        char buffer[TOOL_SETTING_BUFFER_SIZE + 40];
        std::memset(buffer, '#', sizeof buffer);
        store.Get(TOOL, "Long", buffer);
        EXPECT_EQ(std::strlen(buffer), cut.length) << cut.what;
        EXPECT_EQ(std::string(buffer), cut.value.substr(0, cut.length)) << cut.what;
        EXPECT_EQ(std::string(buffer + TOOL_SETTING_BUFFER_SIZE, 40), std::string(40, '#')) << cut.what;
    }
}

struct Damage {
    const char* what;
    std::string file; // each also holds Item1=ガソリン under [tool23], which must still be read
    int line;
};

TEST_F(SettingsTest, ADamagedFileIsReportedThenKeptAsBadBeforeItIsReplaced) {
    const std::string good = U8(u8"[tool23]\nItem1=ガソリン\n");
    const Damage damages[] = {
        {"a line without '='", good + U8(u8"Item2 ガス\n"), 3},
        {"invalid UTF-8", good + "Item2=\xFF\xFE\n", 3},
        {"a zero byte", good + std::string("Item2=a\0b\n", 10), 3},
        {"a section that is no tool id", "[notes]\nItem2=x\n" + good, 1},
        {"a tool id out of range", good + "[tool99999999999]\nItem2=x\n", 3},
        {"an unknown escape", good + "Item2=a\\qb\n", 3},
        {"an escaped zero byte", good + "Item2=a\\x00\n", 3},
        {"a setting before any section", "Item2=x\n" + good, 1},
        {"no key", good + "=x\n", 3},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        WriteWholeFile(path, damage.file);
        std::remove((path + ".bad").c_str());
        {
            SettingsStore store(path);
            EXPECT_NE(store.Problem().find(path + ":" + std::to_string(damage.line) + ":"), std::string::npos)
                << store.Problem();
            EXPECT_EQ(Get(store, TOOL, "Item1"), "ガソリン");
            EXPECT_EQ(Get(store, TOOL, "Item2"), "");
            EXPECT_EQ(ReadWholeFile(path), damage.file) << "the load changed the file";

            ASSERT_TRUE(store.Set(TOOL, "Item3", "新しい"));
            ASSERT_TRUE(store.Flush());
            EXPECT_EQ(ReadWholeFile(path + ".bad"), damage.file);
        }
        SettingsStore restarted(path);
        EXPECT_EQ(restarted.Problem(), "");
        EXPECT_EQ(Get(restarted, TOOL, "Item1"), "ガソリン");
        EXPECT_EQ(Get(restarted, TOOL, "Item3"), "新しい");
    }
}

TEST_F(SettingsTest, GarbageIsReportedAndKeptWhole) {
    std::string everyByte;
    for (int i = 0; i < 256 * 4; ++i) everyByte += static_cast<char>(i);
    const std::string huge(2 << 20, '\n');
    for (const std::string& garbage : {everyByte, huge}) {
        WriteWholeFile(path, garbage);
        SettingsStore store(path);
        EXPECT_NE(store.Problem().find(path), std::string::npos) << store.Problem();
        EXPECT_EQ(Get(store, TOOL, "Item1"), "");
        ASSERT_TRUE(store.Set(TOOL, "Item1", "ガソリン"));
        ASSERT_TRUE(store.Flush());
        EXPECT_TRUE(ReadWholeFile(path + ".bad") == garbage) << "the damaged file was not kept as it was";
        EXPECT_EQ(Get(SettingsStore(path), TOOL, "Item1"), "ガソリン");
    }
}

TEST_F(SettingsTest, AFolderWhereTheFileShouldBeIsReportedAndLeftAlone) {
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    WriteWholeFile(path + "/mine", "keep me");
    SettingsStore store(path);
    EXPECT_NE(store.Problem().find(path + ": cannot be read"), std::string::npos) << store.Problem();
    EXPECT_TRUE(store.Set(TOOL, "Item1", "ガソリン"));
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(ReadWholeFile(path + "/mine"), "keep me");
}

// A FIFO would hold the start for ever, a device never ends: both are reported at
// once, and left as they are.
TEST_F(SettingsTest, FilesThatAreNotFilesAreReportedWithoutWaiting) {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const std::string device = dir.File("zero.ini");
    ASSERT_EQ(symlink("/dev/zero", device.c_str()), 0);
    for (const std::string& file : {path, device}) {
        SettingsStore store(file);
        EXPECT_NE(store.Problem().find(file + ": cannot be read (it is not a regular file)"),
                  std::string::npos)
            << store.Problem();
        EXPECT_TRUE(store.Set(TOOL, "Item1", "ガソリン"));
        EXPECT_FALSE(store.Flush());
        EXPECT_EQ(Get(store, TOOL, "Item1"), "ガソリン"); // still held for the session
    }
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(lstat(device.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// Money records' settings: the file is its owner's alone whatever the umask, in a
// folder whose name holds a backslash byte as any other.
TEST_F(SettingsTest, TheFileIsTheOwnersAloneInAnyFolder) {
    const std::string file = dir.File(U8(u8"ソフト/表.ini"));
    for (const mode_t mask : {mode_t{0}, mode_t{022}}) {
        std::remove(file.c_str());
        // What a save killed in an earlier process of this id left: no obstacle.
        std::filesystem::create_directories(dir.File(U8(u8"ソフト")));
        WriteWholeFile(dir.File(U8(u8"ソフト/~kbx")) + std::to_string(getpid()) + "-0.tmp", "torn");
        const mode_t oldMask = umask(mask);
        const bool written = SettingsStore(file).Set(TOOL, "Item1", "ガソリン");
        umask(oldMask);
        ASSERT_TRUE(written) << mask;
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << mask;
        EXPECT_EQ(Get(SettingsStore(file), TOOL, "Item1"), "ガソリン");
    }
}

TEST_F(SettingsTest, MissingFoldersAreMadePrivateToTheUser) {
    const std::string nested = dir.File("home/.config/quillion/settings.ini");
    const mode_t oldMask = umask(022);
    const bool written = SettingsStore(nested).Set(TOOL, "WndPosX", "120");
    umask(oldMask);
    ASSERT_TRUE(written);
    for (const char* folder : {"home", "home/.config", "home/.config/quillion"}) {
        struct stat st {};
        ASSERT_EQ(stat(dir.File(folder).c_str(), &st), 0) << folder;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << folder;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    EXPECT_EQ(Get(SettingsStore(nested), TOOL, "WndPosX"), "120");
}

// Two hosts on one settings file, each writing its own keys in turn: neither
// erases what the other wrote, and a key one removed is not brought back by the
// other's next write.
TEST_F(SettingsTest, TwoStoresOnOneFileKeepEachOthersKeys) {
    SettingsStore a(path), b(path);
    ASSERT_TRUE(a.Set(TOOL, "Item1", "ガソリン"));
    ASSERT_TRUE(a.Flush());
    ASSERT_TRUE(b.Set(TOOL, "WndPosX", "120"));
    ASSERT_TRUE(b.Flush());
    EXPECT_EQ(Get(b, TOOL, "Item1"), "ガソリン"); // b read the file again as it wrote
    ASSERT_TRUE(a.Set(TOOL, "Item2", "食費"));
    ASSERT_TRUE(a.Flush());
    ASSERT_TRUE(b.Set(TOOL, "Item1", "")); // b removes a's first key
    ASSERT_TRUE(b.Flush());
    ASSERT_TRUE(a.Set(TOOL, "WndPosY", "40"));
    ASSERT_TRUE(a.Flush());

    SettingsStore restarted(path);
    EXPECT_EQ(Get(restarted, TOOL, "Item1"), "");
    EXPECT_EQ(Get(restarted, TOOL, "Item2"), "食費");
    EXPECT_EQ(Get(restarted, TOOL, "WndPosX"), "120");
    EXPECT_EQ(Get(restarted, TOOL, "WndPosY"), "40");
}

// The same at once: the lock file keeps each read-change-replace whole.
TEST_F(SettingsTest, TwoStoresWritingAtOnceLoseNothing) {
    constexpr int kSets = 40;
    SettingsStore a(path), b(path);
    auto setMany = [&](SettingsStore& store, const char* prefix) {
        for (int i = 0; i < kSets; ++i) {
            const std::string key = prefix + std::to_string(i);
            EXPECT_TRUE(store.Set(TOOL, key.c_str(), "1"));
            EXPECT_TRUE(store.Flush());
        }
    };
    std::thread first(setMany, std::ref(a), "A");
    std::thread second(setMany, std::ref(b), "B");
    first.join();
    second.join();
    SettingsStore restarted(path);
    for (int i = 0; i < kSets; ++i) {
        for (const char* prefix : {"A", "B"}) {
            const std::string key = prefix + std::to_string(i);
            EXPECT_EQ(Get(restarted, TOOL, key.c_str()), "1") << key;
        }
    }
}

// The sixteen item names of one dialog are one replace of the file, made a moment
// later without being asked; a store going away writes what it still holds.
TEST_F(SettingsTest, ABurstOfSetsIsOneReplaceAndTheLastIsNeverLost) {
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.Path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
    auto replaces = [&] {
        int count = 0;
        alignas(inotify_event) char events[4096];
        for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;) {
            for (char* at = events; at < events + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if ((event->mask & IN_MOVED_TO) && event->len > 0 &&
                    std::string(event->name) == "settings.ini")
                    ++count;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return count;
    };
    int replaced = 0;
    {
        SettingsStore store(path);
        for (int n = 1; n <= 16; ++n) {
            const std::string key = "Item" + std::to_string(n);
            ASSERT_TRUE(store.Set(TOOL, key.c_str(), key.c_str()));
        }
        // Each change of the folder wakes the wait; five seconds without one is no write.
        pollfd event{watch, POLLIN, 0};
        while (ReadWholeFile(path).find("Item16=Item16") == std::string::npos && ::poll(&event, 1, 5000) > 0)
            replaced += replaces();
        EXPECT_NE(ReadWholeFile(path).find("Item16=Item16"), std::string::npos) << "not written by itself";
    }
    EXPECT_EQ(replaced + replaces(), 1);

    {
        SettingsStore store(path, std::chrono::hours(1)); // would wait far longer than the test
        ASSERT_TRUE(store.Set(TOOL, "WndPosX", "120"));
        ASSERT_TRUE(store.Set(TOOL, "Item16", ""));
    }
    EXPECT_EQ(replaces(), 1);
    SettingsStore restarted(path);
    EXPECT_EQ(Get(restarted, TOOL, "WndPosX"), "120");
    EXPECT_EQ(Get(restarted, TOOL, "Item16"), "");
    EXPECT_EQ(Get(restarted, TOOL, "Item15"), "Item15");
    close(watch);
}

// Settings kept with the person's dotfiles: the link stays, the file it leads to
// is replaced, and a damaged one is kept as it was, not as a second link.
TEST_F(SettingsTest, ASymlinkedFileStaysALink) {
    std::filesystem::create_directory(dir.File("dotfiles"));
    const std::string target = dir.File("dotfiles/settings.ini");
    WriteWholeFile(target, "[tool23]\nItem1=x\nbroken line\n");
    ASSERT_EQ(symlink("dotfiles/settings.ini", path.c_str()), 0);
    {
        SettingsStore store(path);
        ASSERT_TRUE(store.Set(TOOL, "Item2", "y"));
        ASSERT_TRUE(store.Flush());
    }
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_NE(ReadWholeFile(target).find("Item2=y"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(path + ".bad"), "[tool23]\nItem1=x\nbroken line\n");
    EXPECT_EQ(Get(SettingsStore(path), TOOL, "Item1"), "x");
}

// A write that cannot be made is said once, however often it is tried again; what
// was set stays held and reaches the file once the way is clear; a new failure
// after that is said again.
TEST_F(SettingsTest, AFailedWriteIsSaidOnceAndRetried) {
    const std::string blocked = dir.File("blocker/settings.ini");
    WriteWholeFile(dir.File("blocker"), "a file where a folder should be");
    SettingsStore store(blocked);
    int said = 0;
    std::string message;
    store.SetFailureListener([&](const std::string& text) {
        ++said;
        message = text;
    });
    for (const char* value : {"1", "2", "3"}) {
        ASSERT_TRUE(store.Set(TOOL, "WndPosX", value));
        EXPECT_FALSE(store.Flush());
    }
    ASSERT_TRUE(store.Set(TOOL, "Item1", "ガソリン"));
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(said, 1);
    EXPECT_NE(message.find(blocked + ": the settings could not be saved"), std::string::npos) << message;

    std::filesystem::remove(dir.File("blocker"));
    EXPECT_TRUE(store.Flush()); // nothing new was set: what is held is written all the same
    SettingsStore restarted(blocked);
    EXPECT_EQ(Get(restarted, TOOL, "WndPosX"), "3");
    EXPECT_EQ(Get(restarted, TOOL, "Item1"), "ガソリン");

    std::filesystem::rename(dir.File("blocker"), dir.File("moved"));
    WriteWholeFile(dir.File("blocker"), "in the way again");
    ASSERT_TRUE(store.Set(TOOL, "WndPosX", "4"));
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(said, 2);
}

TEST_F(SettingsTest, TwoThreadsSettingAtOnceLoseNothing) {
    constexpr int kSets = 50;
    SettingsStore store(path);
    auto setMany = [&](int toolId) {
        for (int i = 0; i < kSets; ++i) {
            const std::string key = "Key" + std::to_string(i);
            EXPECT_TRUE(store.Set(toolId, key.c_str(), std::to_string(toolId * 1000 + i).c_str()));
            Get(store, 47 - toolId, key.c_str()); // reads of the other thread's keys meanwhile
        }
    };
    std::thread tool(setMany, 23);
    std::thread host(setMany, 24);
    tool.join();
    host.join();
    ASSERT_TRUE(store.Flush());

    SettingsStore restarted(path);
    for (int toolId : {23, 24}) {
        for (int i = 0; i < kSets; ++i) {
            const std::string key = "Key" + std::to_string(i);
            EXPECT_EQ(Get(restarted, toolId, key.c_str()), std::to_string(toolId * 1000 + i))
                << toolId << key;
        }
    }
}

} // namespace
