#include "platform/core/Files.h"
#include "platform/core/Sjis.h"
#include "platform/core/StdioFile.h"
#include "platform/toolkit/Afx.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Starts at the stream's current position, not at the beginning of the file. Appending by count
// keeps zero bytes, and a read error ends the text just as the end of the file does.
std::string ReadAll(FILE* f) {
    std::string text;
    char buffer[97]; // an odd size, so reads end at every kind of boundary
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    return text;
}

class FilesTest : public ::testing::Test {
protected:
    // The same file named the Windows way and the POSIX way.
    std::string WinPath(const std::string& name) const {
        // The folder part keeps its native slashes, so the result mixes both separators and the
        // code under test has to cope with that.
        std::string path = dir.Path() + "\\" + name;
        return path;
    }
    // gtest builds a new fixture object for each test and each parameter, so files of one case
    // never reach another.
    TempDir dir;
};

// In C++20 a u8 literal is made of char8_t and no longer converts to std::string. Reading its
// bytes through const char* is allowed, and the copy ends at the terminating zero.
std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// The order in the name matters. The ソフト path holds four 0x5C bytes but only two separators;
// replacing them before the conversion would turn 83 5C into 83 2F and destroy ソ.
TEST(NativePath, ConvertsToUtf8ThenTurnsEveryBackslashIntoASlash) {
    struct Case {
        const char* windows;
        std::string native;
    };
    const Case cases[] = {
        {"C:\\data\\Kuribox\\money2010_02.dat", "C:/data/Kuribox/money2010_02.dat"},
        {"/tmp/plain", "/tmp/plain"},
        {nullptr, ""},
        // Second bytes of 0x5C: ソ is 83 5C, 表 95 5C; neither is a separator.
        {"/home/\x83\x5C\x83\x74\x83\x67\\\x95\x5C\\a", Utf8(u8"/home/ソフト/表/a")},
        {"\x83\x66\x81\x5B\x83\x5E\\x", Utf8(u8"データ/x")},
    };
    for (const Case& c : cases) {
        // A value left from before shows whether the output is really written: the null path must
        // succeed and leave an empty string, not "stale".
        std::string native = "stale";
        EXPECT_TRUE(platform::NativePath(c.windows, native)) << c.native;
        EXPECT_EQ(native, c.native);
    }
    // Bytes that are no Shift-JIS text would name some other file.
    for (const char* bad : {"/tmp/\x81", "/tmp/\x80x", "/tmp/\xFF", "/tmp/\x85\x40"}) {
        // On failure the output must be emptied, so a caller that overlooks the result cannot go
        // on with an older path. The inputs include a lead byte with nothing after it and a
        // well-formed pair, 85 40, that has no character assigned.
        std::string native = "stale";
        errno = 0;
        EXPECT_FALSE(platform::NativePath(bad, native)) << bad;
        EXPECT_EQ(errno, EILSEQ);
        EXPECT_TRUE(native.empty());
    }
}

// The opposite direction to NativePath. The accepted name keeps 0x5C as the second byte of 表, so
// its callers must still treat the result as Shift-JIS, not as plain bytes. For refused names only
// the return value is checked.
TEST(NameFromNative, RefusesNamesWithoutAFaithfulShiftJisForm) {
    std::string name;
    EXPECT_TRUE(platform::NameFromNative(Utf8(u8"表計算.dat"), name));
    EXPECT_EQ(name, "\x95\x5C\x8C\x76\x8E\x5A.dat");
    // ä and 한 have no form; ¥ and 〜 have one that reads back as another character;
    // a backslash would read as a separator; broken UTF-8 is no name at all.
    for (const std::string& native : {Utf8(u8"ä"), Utf8(u8"한글"), Utf8(u8"a¥b"), Utf8(u8"〜"),
                                      std::string("a\\b"), std::string("\xC3(")}) {
        EXPECT_FALSE(platform::NameFromNative(native, name)) << native;
    }
}

// Every two-byte character whose second byte is 0x5C names a folder and a file
// in it, and the finder lists the file under the same name.
TEST(NativePath, EveryCharacterWithABackslashSecondByteNamesItsOwnFolder) {
    TempDir dir;
    int characters = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsDBCSLeadByte(static_cast<BYTE>(lead))) continue;
        const std::string sjis{static_cast<char>(lead), '\x5C'};
        std::string utf8;
        if (!platform::SjisToUtf8Exact(sjis, utf8)) continue; // an unassigned code
        ++characters;
        EXPECT_EQ(utf8.find('\\'), std::string::npos) << lead;
        std::string back, again;
        ASSERT_TRUE(platform::Utf8ToSjisExact(utf8, back)) << lead;
        ASSERT_TRUE(platform::SjisToUtf8Exact(back, again));
        EXPECT_EQ(again, utf8) << lead;

        const std::string folder = dir.Path() + "\\" + sjis;
        ASSERT_TRUE(CreateDirectory(folder.c_str(), nullptr)) << lead;
        const std::string file = folder + "\\" + sjis + ".txt";
        FILE* f = _fsopen(file.c_str(), "wb", _SH_DENYNO);
        ASSERT_NE(f, nullptr) << lead;
        std::fclose(f);
        EXPECT_EQ(::access(dir.File(utf8 + "/" + utf8 + ".txt").c_str(), F_OK), 0) << lead;
        CFileFind finder;
        ASSERT_TRUE(finder.FindFile((folder + "\\*.txt").c_str())) << lead;
        finder.FindNextFile();
        EXPECT_EQ(std::string(finder.GetFileName()), back + ".txt");
    }
    EXPECT_GT(characters, 40);
}

TEST(CFileFind, PassesOverNamesWithoutAShiftJisForm) {
    TempDir dir;
    for (const std::string& name : {Utf8(u8"money2026_01.dat"), Utf8(u8"money2026_02ä.dat"),
                                    Utf8(u8"money2026_03¥.dat"), Utf8(u8"money2026_04表.dat")})
        WriteWholeFile(dir.File(name), "x");
    CFileFind finder;
    std::vector<std::string> listed;
    // FindNextFile tells whether a further match follows the one it has just loaded. The name must
    // therefore be taken even when it returns FALSE, or the last file would be lost.
    for (BOOL more = finder.FindFile((dir.Path() + "\\money*.dat").c_str()); more;) {
        more = finder.FindNextFile();
        listed.emplace_back(finder.GetFileName());
    }
    // The comparison depends on order, so the finder must also deliver these names sorted. The
    // skipped files must neither end the search early nor leave an empty entry.
    EXPECT_EQ(listed, (std::vector<std::string>{"money2026_01.dat", "money2026_04\x95\x5C.dat"}));
}

TEST_F(FilesTest, BackslashPathsReachTheKernel) {
    ASSERT_TRUE(platform::CreateFolder(WinPath("sub").c_str(), 0700));
    EXPECT_FALSE(CreateDirectory(WinPath("sub").c_str(), nullptr)); // exists already
    EXPECT_FALSE(platform::CreateFolder(WinPath("sub").c_str(), 0700));
    struct stat st {};
    ASSERT_EQ(stat(dir.File("sub").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const std::string file = WinPath("sub\\a.txt");
    EXPECT_EQ(_access(file.c_str(), 0), -1);
    FILE* f = _fsopen(file.c_str(), "wb", _SH_DENYNO);
    ASSERT_NE(f, nullptr);
    std::fputs("x", f);
    ASSERT_EQ(std::fclose(f), 0);
    EXPECT_EQ(_access(file.c_str(), 0), 0);
    EXPECT_EQ(ReadWholeFile(dir.File("sub/a.txt")), "x");
    EXPECT_TRUE(DeleteFile(file.c_str()));
    EXPECT_EQ(_access(file.c_str(), 0), -1);
}

// CreateDirectory leaves the permissions to the umask, as the run-time's mkdir
// does; a caller that wants a private folder asks CreateFolder for its mode.
TEST_F(FilesTest, FolderPermissionsAreTheUmasksOrTheCallers) {
    struct Case {
        mode_t mask;
        int mode; // -1: CreateDirectory
        unsigned expected;
    };
    for (const Case& c : {Case{022, -1, 0755}, Case{077, -1, 0700}, Case{0, -1, 0777}, Case{022, 0700, 0700},
                          Case{0, 0750, 0750}}) {
        const std::string name = "d" + std::to_string(c.mask) + "_" + std::to_string(c.mode);
        const mode_t before = ::umask(c.mask);
        const bool made = c.mode < 0
                              ? CreateDirectory(WinPath(name).c_str(), nullptr) == TRUE
                              : platform::CreateFolder(WinPath(name).c_str(), static_cast<unsigned>(c.mode));
        ::umask(before);
        ASSERT_TRUE(made) << name;
        struct stat st {};
        ASSERT_EQ(::stat(dir.File(name).c_str(), &st), 0) << name;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << name;
        EXPECT_EQ(st.st_mode & 07777, c.expected) << name;
    }
}

TEST_F(FilesTest, ReadingAMissingFileOrAFolderFails) {
    EXPECT_EQ(_fsopen(dir.File("none").c_str(), "r", _SH_DENYNO), nullptr);
    // On Linux a plain fopen opens a folder for reading and fails only at the first read, so
    // _fsopen has to refuse it itself.
    EXPECT_EQ(_fsopen(dir.Path().c_str(), "r", _SH_DENYNO), nullptr);
    EXPECT_EQ(_fsopen(dir.File("x").c_str(), "q", _SH_DENYNO), nullptr);
}

// ---------------------------------------------------------------------------
// Share modes

struct ShareCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    // The open that is made first and stays in force while the second is tried.
    int heldShare;
    const char* heldMode;
    // The open that is tried against it, and tried again once the holder is gone.
    const char* secondMode;
    int secondShare;
    bool allowed;
};

// gtest finds this by argument-dependent lookup. Without it a failure would print the struct as
// raw bytes.
void PrintTo(const ShareCase& c, std::ostream* os) {
    *os << c.name;
}

class ShareModes : public FilesTest, public ::testing::WithParamInterface<ShareCase> {};

// Two conditions must hold: the first open's share mode permits the second's access, and the
// second's share mode permits the access the first already has. In
// ReaderThatDeniesWriteAfterAWriter the holder denies nothing, yet the second open fails because
// it will not tolerate the writer.
TEST_P(ShareModes, ASecondOpenIsAllowedOnlyByBothTerms) {
    const ShareCase& c = GetParam();
    const std::string path = dir.File("f.dat");
    WriteWholeFile(path, "kept");
    // Both opens come from the same process, so the refusal has to work there too. Classic fcntl
    // record locks would not do, as they never conflict within one process.
    FILE* held = _fsopen(path.c_str(), c.heldMode, c.heldShare);
    ASSERT_NE(held, nullptr);
    FILE* second = _fsopen(path.c_str(), c.secondMode, c.secondShare);
    EXPECT_EQ(second != nullptr, c.allowed);
    if (second) std::fclose(second);
    std::fclose(held);
    // After the holder closes, any open goes through again.
    second = _fsopen(path.c_str(), c.secondMode, c.secondShare);
    EXPECT_NE(second, nullptr);
    if (second) std::fclose(second);
}

// Each of the four share modes appears as the holder's. The lambda turns the name field into the
// test name, which would otherwise be just an index.
INSTANTIATE_TEST_SUITE_P(
    Opens, ShareModes,
    ::testing::Values(ShareCase{"SharedReaders", _SH_DENYNO, "r", "r", _SH_DENYNO, true},
                      ShareCase{"SharedReaderAndWriter", _SH_DENYNO, "r", "a", _SH_DENYNO, true},
                      ShareCase{"ExclusiveKeepsReadersOut", _SH_DENYRW, "r", "r", _SH_DENYNO, false},
                      ShareCase{"ExclusiveKeepsWritersOut", _SH_DENYRW, "r", "wb", _SH_DENYNO, false},
                      ShareCase{"ExclusiveWaitsForShared", _SH_DENYNO, "r", "r", _SH_DENYRW, false},
                      ShareCase{"DenyWriteLetsReadersIn", _SH_DENYWR, "r", "r", _SH_DENYNO, true},
                      ShareCase{"DenyWriteKeepsWritersOut", _SH_DENYWR, "r", "a", _SH_DENYNO, false},
                      ShareCase{"ReaderThatDeniesWriteAfterAWriter", _SH_DENYNO, "a", "r", _SH_DENYWR, false},
                      ShareCase{"DenyReadKeepsReadersOut", _SH_DENYRD, "a", "r", _SH_DENYNO, false},
                      ShareCase{"DenyReadLetsWritersIn", _SH_DENYRD, "a", "a", _SH_DENYNO, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A "wb" open normally empties the file as part of opening it, so the share check must come before
// the truncation.
TEST_F(FilesTest, ARefusedWriteOpenTruncatesNothing) {
    const std::string path = dir.File("f.dat");
    WriteWholeFile(path, "precious");
    FILE* held = _fsopen(path.c_str(), "r", _SH_DENYRW);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(_fsopen(path.c_str(), "wb", _SH_DENYNO), nullptr);
    EXPECT_EQ(errno, EBUSY); // busy, which is not the same as forbidden
    // The holder has read nothing yet, so a truncation would show here as an empty text instead of
    // being hidden by its buffer.
    EXPECT_EQ(ReadAll(held), "precious");
    std::fclose(held);
    EXPECT_EQ(ReadWholeFile(path), "precious");
}

TEST_F(FilesTest, StdioFileIsExclusiveUnlessShared) {
    const std::string path = dir.File("f.dat");
    WriteWholeFile(path, "a\n");
    {
        CStdioFile file;
        // No share flag is given, and that alone must keep others out, even an open that itself
        // denies nothing.
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
        EXPECT_EQ(_fsopen(path.c_str(), "r", _SH_DENYNO), nullptr);
        CStdioFile other;
        EXPECT_FALSE(other.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone));
    } // the destructor closes
    CStdioFile a, b;
    // With a share flag the default gives way: both files only read, so denying writers does not
    // stand between them.
    ASSERT_TRUE(a.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite));
    EXPECT_TRUE(b.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone));
}

// ---------------------------------------------------------------------------
// Text mode

struct TextCase {
    const char* name;
    // The bytes as they lie on disk.
    std::string raw;
    // What a text-mode read must deliver from them.
    std::string text;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class TextMode : public FilesTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextMode, ReadsWindowsLineEnds) {
    const TextCase& c = GetParam();
    const std::string path = dir.File("t.txt");
    WriteWholeFile(path, c.raw);
    FILE* f = _fsopen(path.c_str(), "r", _SH_DENYNO);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), c.text);
    std::fclose(f);
    f = _fsopen(path.c_str(), "rb", _SH_DENYNO);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), c.raw); // binary mode keeps every byte
    std::fclose(f);
    // The same through CStdioFile in reads as large as the search makes, around
    // the read-ahead's size.
    for (const std::size_t chunk : {std::size_t{65536}, std::size_t{65539}, std::size_t{1} << 20}) {
        CStdioFile file;
        // An exclusive open succeeds only because both streams above are closed by now.
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::shareExclusive | CFile::typeText));
        // The longest case is 25001 × 4 = 100004 bytes, so the 1 MiB read asks for more than any
        // file holds and must be filled from several read-aheads. The two smaller sizes need more
        // than one call for the long texts.
        std::vector<char> buffer(chunk);
        std::string text;
        // A return of 0 means the end, so Read must not return 0 merely because a stretch of input
        // yielded no text yet.
        while (const UINT n = file.Read(buffer.data(), static_cast<UINT>(chunk)))
            text.append(buffer.data(), n);
        EXPECT_EQ(text, c.text) << "in reads of " << chunk;
    }
}

std::string Repeated(const std::string& unit, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += unit;
    return text;
}

// Only a CR directly before an LF is dropped; any other CR stays, also as the last byte or before
// Ctrl-Z. The "ab" sets the offset: CRs then lie at 3 + 3k, and k = 21844 gives 65535, the last
// byte of the first 64 KiB. A reader must hold that CR back until it sees the next byte, and still
// deliver it if no LF comes.
INSTANTIATE_TEST_SUITE_P(
    Files, TextMode,
    ::testing::Values(
        TextCase{"CrLf", "a\r\nb\r\n", "a\nb\n"}, TextCase{"LoneCr", "a\rb\r", "a\rb\r"},
        TextCase{"CrCrLf", "a\r\r\nb", "a\r\nb"},
        TextCase{"CtrlZEndsTheText",
                 "a\r\n\x1A"
                 "b",
                 "a\n"},
        // Long texts cross the 64 KiB read-ahead; in the first, a CR is the
        // last byte of a read and its LF the first of the next.
        TextCase{"CrAtTheEndOfARead", "ab" + Repeated("x\r\n", 30000), "ab" + Repeated("x\n", 30000)},
        TextCase{"LongOddCrLf", Repeated("xy\r\n", 25001), Repeated("xy\n", 25001)},
        TextCase{"LongCtrlZ", Repeated("x\r\n", 30000) + "\r\x1A" + "b", Repeated("x\n", 30000) + "\r"},
        TextCase{"LongLoneCrs", Repeated("x\r\r", 30000) + "\r", Repeated("x\r\r", 30000) + "\r"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesTest, StdioFileCreates) {
    const std::string path = dir.File("w.txt");
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeWrite | CFile::modeCreate));
    }
    EXPECT_EQ(ReadWholeFile(path), "");
    CStdioFile file;
    EXPECT_FALSE(file.Open(dir.File("missing").c_str(), CFile::modeRead));
}

// ---------------------------------------------------------------------------
// Whole-file replacement

TEST_F(FilesTest, ReplaceFileContentsCreatesAndReplaces) {
    const std::string path = dir.Path() + "\\r.dat";
    ASSERT_TRUE(platform::ReplaceFileContents(path.c_str(), "one", 3));
    EXPECT_EQ(ReadWholeFile(dir.File("r.dat")), "one");
    ASSERT_TRUE(platform::ReplaceFileContents(path.c_str(), "second", 6));
    EXPECT_EQ(ReadWholeFile(dir.File("r.dat")), "second");
    // Length 0 is a valid request for an empty file, and nothing of the longer old content may
    // remain.
    ASSERT_TRUE(platform::ReplaceFileContents(path.c_str(), "", 0));
    EXPECT_EQ(ReadWholeFile(dir.File("r.dat")), "");
}

TEST_F(FilesTest, ReplaceFileContentsRespectsExclusiveOpens) {
    const std::string path = dir.File("r.dat");
    WriteWholeFile(path, "old");
    FILE* shared = _fsopen(path.c_str(), "r", _SH_DENYNO);
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(platform::ReplaceFileContents(path.c_str(), "new", 3)); // a shared reader is no obstacle
    EXPECT_EQ(ReadAll(shared), "old");                                  // and keeps what it opened
    std::fclose(shared);

    // Denying writers is enough to block a replacement, which counts as a write even though it
    // never writes into the file the holder has open.
    FILE* exclusive = _fsopen(path.c_str(), "r", _SH_DENYWR);
    ASSERT_NE(exclusive, nullptr);
    EXPECT_FALSE(platform::ReplaceFileContents(path.c_str(), "newer", 5));
    std::fclose(exclusive);
    EXPECT_EQ(ReadWholeFile(path), "new");
}

TEST_F(FilesTest, ReplaceFileContentsRefusesFoldersAndMissingFolders) {
    EXPECT_FALSE(platform::ReplaceFileContents(dir.Path().c_str(), "x", 1));
    // The missing folder is not created on the way.
    EXPECT_FALSE(platform::ReplaceFileContents(dir.File("none/r.dat").c_str(), "x", 1));
}

// Files kept behind links (a dotfile manager, a synced folder) stay behind them.
TEST_F(FilesTest, ReplaceFileContentsReplacesWhatALinkLeadsTo) {
    ASSERT_EQ(::mkdir(dir.File("store").c_str(), 0700), 0);
    WriteWholeFile(dir.File("store/real.dat"), "old");
    ASSERT_EQ(::symlink("store/real.dat", dir.File("hop.dat").c_str()), 0); // relative, two hops
    // r.dat leads to hop.dat and from there to store/real.dat. The second target is relative and
    // counts from the folder the link lies in, not from the working directory.
    ASSERT_EQ(::symlink(dir.File("hop.dat").c_str(), dir.File("r.dat").c_str()), 0);
    // The target does not exist yet but its folder does, so the replacement has to create the file
    // there.
    ASSERT_EQ(::symlink("store/later.dat", dir.File("dangling.dat").c_str()), 0);
    // A link to itself: following it must end in a failure instead of going round for ever.
    ASSERT_EQ(::symlink("loop.dat", dir.File("loop.dat").c_str()), 0);

    platform::FileIdentity before, after;
    ASSERT_TRUE(platform::IdentifyFile(dir.File("r.dat").c_str(), before));
    ASSERT_TRUE(platform::ReplaceFileContents(dir.File("r.dat").c_str(), "new", 3));
    ASSERT_TRUE(platform::ReplaceFileContents(dir.File("dangling.dat").c_str(), "made", 4));
    EXPECT_FALSE(platform::ReplaceFileContents(dir.File("loop.dat").c_str(), "x", 1));
    for (const char* link : {"r.dat", "hop.dat", "dangling.dat"}) {
        // lstat describes the link itself. stat would follow it and could not show that a link had
        // been overwritten by a regular file.
        struct stat st {};
        ASSERT_EQ(::lstat(dir.File(link).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
    }
    EXPECT_EQ(ReadWholeFile(dir.File("store/real.dat")), "new");
    EXPECT_EQ(ReadWholeFile(dir.File("store/later.dat")), "made");
    // The replacement is another file: its identity tells.
    ASSERT_TRUE(platform::IdentifyFile(dir.File("r.dat").c_str(), after));
    // Writing into the old file in place would fail here, as the identity must change with each
    // replacement.
    EXPECT_NE(after, before);
    EXPECT_EQ(after.size, 3u);
    EXPECT_FALSE(platform::IdentifyFile(dir.File("none.dat").c_str(), after));
    EXPECT_EQ(errno, ENOENT);
}

// ---------------------------------------------------------------------------
// Files that are not files: a FIFO would hold an open for ever, a device never ends.

TEST_F(FilesTest, OnlyRegularFilesOpenAndNoneIsWaitedOn) {
    const std::string fifo = dir.File("money2026_01.dat");
    // No process has the other end open, so an ordinary open for reading or writing would block
    // and hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = dir.File("money2026_02.dat");
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    for (const std::string& path : {fifo, zero}) {
        // Read, update, append and truncate must all be refused with the same error, for the FIFO
        // itself and for the device reached through a link.
        for (const char* mode : {"r", "rb", "r+", "a", "w"}) {
            errno = 0;
            EXPECT_EQ(_fsopen(path.c_str(), mode, _SH_DENYNO), nullptr) << path << " " << mode;
            EXPECT_EQ(errno, ENXIO);
        }
        CStdioFile file;
        EXPECT_FALSE(file.Open(path.c_str(), CFile::modeRead | CFile::shareExclusive));
        // A replacement must not put a regular file in the FIFO's place or follow the link into
        // /dev.
        EXPECT_FALSE(platform::ReplaceFileContents(path.c_str(), "x", 1));
    }
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)); // left as it was
    ASSERT_EQ(::lstat(zero.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // A regular file behind a link opens as before.
    WriteWholeFile(dir.File("real.dat"), "text");
    ASSERT_EQ(::symlink("real.dat", dir.File("link.dat").c_str()), 0);
    FILE* f = _fsopen(dir.File("link.dat").c_str(), "r", _SH_DENYNO);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), "text");
    std::fclose(f);
}

// ---------------------------------------------------------------------------
// Modes and temporaries

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = ::opendir(folder.c_str());
    while (const dirent* e = d ? ::readdir(d) : nullptr) {
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.emplace_back(e->d_name);
    }
    if (d) ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// A new file gets exactly the mode the caller asks for, whatever the umask; by
// default what the umask leaves of 0666, as fopen's files.
TEST_F(FilesTest, NewFilesGetTheCallersModeOrTheUmasks) {
    struct Case {
        mode_t mask;
        int mode;
        unsigned expected;
    };
    for (const Case& c : {Case{0, 0600, 0600}, Case{022, 0600, 0600}, Case{0277, 0600, 0600},
                          Case{0, -1, 0666}, Case{022, -1, 0644}, Case{0277, -1, 0400}}) {
        const std::string path =
            dir.File("m" + std::to_string(c.mask) + "_" + std::to_string(c.mode) + ".dat");
        const mode_t before = ::umask(c.mask);
        const bool written = platform::ReplaceFileContents(path.c_str(), "x", 1, {"~tmp", c.mode});
        ::umask(before);
        ASSERT_TRUE(written) << path;
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.expected) << path;
        EXPECT_EQ(ReadWholeFile(path), "x");
    }
    // A mode the owner gave the file stays.
    const std::string kept = dir.File("kept.dat");
    WriteWholeFile(kept, "old");
    ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
    const mode_t before = ::umask(0);
    EXPECT_TRUE(platform::ReplaceFileContents(kept.c_str(), "new", 3));
    ::umask(before);
    struct stat st {};
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A file system that holds no modes (FAT through FUSE or the kernel) refuses
// to set them; the file is written all the same, new or replaced. Any other
// refusal is a failed write that leaves the file as it was.
int g_modeError = 0;
int RefuseMode(int, unsigned) {
    errno = g_modeError;
    return -1;
}

TEST_F(FilesTest, AModeTheFileSystemCannotHoldIsNoFailedWrite) {
    struct Case {
        int error;
        bool written;
    };
    platform::ReplaceOptions made{"~tmp", 0600}, kept;
    made.setFileMode = kept.setFileMode = RefuseMode;
    for (const Case& c : {Case{ENOSYS, true}, Case{ENOTSUP, true}, Case{EPERM, true}, Case{EACCES, false},
                          Case{EIO, false}}) {
        SCOPED_TRACE(std::strerror(c.error));
        g_modeError = c.error;
        const std::string newFile = dir.File("made" + std::to_string(c.error) + ".dat");
        const std::string oldFile = dir.File("kept" + std::to_string(c.error) + ".dat");
        WriteWholeFile(oldFile, "old");
        EXPECT_EQ(platform::ReplaceFileContents(newFile.c_str(), "new", 3, made), c.written);
        EXPECT_EQ(platform::ReplaceFileContents(oldFile.c_str(), "new", 3, kept), c.written);
        EXPECT_EQ(::access(newFile.c_str(), F_OK) == 0, c.written);
        EXPECT_EQ(ReadWholeFile(oldFile), c.written ? "new" : "old");
    }
    // No temporary is left behind by either outcome.
    std::vector<std::string> names;
    if (DIR* folder = ::opendir(dir.Path().c_str())) {
        while (const dirent* entry = ::readdir(folder))
            if (std::string(entry->d_name).starts_with("~tmp")) names.push_back(entry->d_name);
        ::closedir(folder);
    }
    EXPECT_TRUE(names.empty());
}

// A process id that no process has now: a child that has ended and been reaped.
pid_t EndedProcessId() {
    const pid_t child = ::fork();
    // _exit leaves without running exit handlers or flushing the stdio buffers copied from the
    // parent, which would print test output twice. The wait that follows matters as well, since an
    // ended child keeps its id until it is reaped.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

void MakeOld(const std::string& path) {
    // One hour back, for the access time first and then the modification time.
    const timeval old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimes(path.c_str(), old), 0);
}

TEST_F(FilesTest, TemporariesOfEndedWritersGoAndTakenNamesAreNeverUsed) {
    const std::string dead = std::to_string(EndedProcessId());
    const std::string self = std::to_string(::getpid());
    const std::string live = std::to_string(::getppid());
    // The default prefix, and one a caller chose: each clears only its own.
    for (const char* prefix : {"~tmp", "~kbx"}) {
        SCOPED_TRACE(prefix);
        const std::string folder = dir.File(prefix + 1);
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        const std::string p = prefix, other = p == "~tmp" ? "~kbx" : "~tmp";
        // What a killed save leaves, an earlier run's names at this very process
        // id, another prefix's leftovers, and a link planted where a temporary might go.
        const std::vector<std::string> stale = {p + dead + "-0.tmp", p + dead + "-1f3a.tmp"};
        const std::vector<std::string> kept = {
            p + self + "-0.tmp", p + self + "-1.tmp", p + live + "-7.tmp",    p + dead + "-new.tmp",
            p + dead + "-x.txt", "other.tmp",         other + dead + "-0.tmp"};
        for (const std::string& name : stale) {
            WriteWholeFile(folder + "/" + name, "torn");
            MakeOld(folder + "/" + name);
        }
        for (const std::string& name : kept) {
            WriteWholeFile(folder + "/" + name, "keep");
            if (name.find("new") == std::string::npos) MakeOld(folder + "/" + name);
        }
        ASSERT_EQ(::symlink(dir.File("victim").c_str(), (folder + "/" + p + self + "-2.tmp").c_str()), 0);

        const platform::ReplaceOptions options =
            p == "~tmp" ? platform::ReplaceOptions{} : platform::ReplaceOptions{prefix, 0600};
        const std::string book = folder + "/money2026_01.dat";
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(platform::ReplaceFileContents(book.c_str(), "book", 4, options)) << i;

        std::vector<std::string> expected = kept;
        expected.push_back(p + self + "-2.tmp");
        expected.push_back("money2026_01.dat");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(NamesIn(folder), expected); // no temporary of its own is left either
        EXPECT_EQ(_access(dir.File("victim").c_str(), 0), -1);
        EXPECT_EQ(ReadWholeFile(book), "book");
    }
}

// A folder's leftovers are cleared at the first replacement into it, not at every
// one: one a writer leaves later goes at the next process's first replacement
// there, and one still too young to go is looked for again until it can.
TEST_F(FilesTest, LeftoversGoAtAProcesssFirstReplacementOrOnceOldEnough) {
    const std::string book = dir.File("money2026_01.dat");
    const std::string young = "~tmp" + std::to_string(EndedProcessId()) + "-0.tmp";
    WriteWholeFile(dir.File(young), "torn");
    ASSERT_TRUE(platform::ReplaceFileContents(book.c_str(), "one", 3));
    EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"money2026_01.dat", young}));
    MakeOld(dir.File(young));
    ASSERT_TRUE(platform::ReplaceFileContents(book.c_str(), "two", 3));
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"money2026_01.dat"});

    // Left after this process has cleared the folder: the next process clears it.
    const std::string later = "~tmp" + std::to_string(EndedProcessId()) + "-1.tmp";
    WriteWholeFile(dir.File(later), "torn");
    MakeOld(dir.File(later));
    ASSERT_TRUE(platform::ReplaceFileContents(book.c_str(), "three", 5));
    EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"money2026_01.dat", later}));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(platform::ReplaceFileContents(book.c_str(), "four", 4) ? 0 : 1);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"money2026_01.dat"});
    EXPECT_EQ(ReadWholeFile(book), "four");
}

// A temporary must have a name of its own in the folder itself.
TEST_F(FilesTest, ReplaceFileContentsRefusesAnEmptyOrPathPrefix) {
    const std::string path = dir.File("r.dat");
    for (const char* prefix : {static_cast<const char*>(nullptr), "", "sub/~t", "sub\\~t"}) {
        errno = 0;
        EXPECT_FALSE(platform::ReplaceFileContents(path.c_str(), "x", 1, {prefix, 0600}))
            << (prefix ? prefix : "null");
        EXPECT_EQ(errno, EINVAL);
    }
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{});
}

} // namespace
