#include "platform/core/Files.h"
#include "platform/core/StdioFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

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
        std::string path = dir.Path() + "\\" + name;
        return path;
    }
    TempDir dir;
};

TEST(NativePath, TurnsEveryBackslashIntoASlash) {
    EXPECT_EQ(platform::NativePath("C:\\data\\Kuribox\\money2010_02.dat"),
              "C:/data/Kuribox/money2010_02.dat");
    EXPECT_EQ(platform::NativePath("/tmp/plain"), "/tmp/plain");
    EXPECT_EQ(platform::NativePath(nullptr), "");
}

TEST_F(FilesTest, BackslashPathsReachTheKernel) {
    ASSERT_TRUE(CreateDirectory(WinPath("sub").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectory(WinPath("sub").c_str(), nullptr)); // exists already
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

TEST_F(FilesTest, ReadingAMissingFileOrAFolderFails) {
    EXPECT_EQ(_fsopen(dir.File("none").c_str(), "r", _SH_DENYNO), nullptr);
    EXPECT_EQ(_fsopen(dir.Path().c_str(), "r", _SH_DENYNO), nullptr);
    EXPECT_EQ(_fsopen(dir.File("x").c_str(), "q", _SH_DENYNO), nullptr);
}

// ---------------------------------------------------------------------------
// Share modes

struct ShareCase {
    const char* name;
    int heldShare;
    const char* heldMode;
    const char* secondMode;
    int secondShare;
    bool allowed;
};

void PrintTo(const ShareCase& c, std::ostream* os) {
    *os << c.name;
}

class ShareModes : public FilesTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(ShareModes, ASecondOpenIsAllowedOnlyByBothTerms) {
    const ShareCase& c = GetParam();
    const std::string path = dir.File("f.dat");
    WriteWholeFile(path, "kept");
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

TEST_F(FilesTest, ARefusedWriteOpenTruncatesNothing) {
    const std::string path = dir.File("f.dat");
    WriteWholeFile(path, "precious");
    FILE* held = _fsopen(path.c_str(), "r", _SH_DENYRW);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(_fsopen(path.c_str(), "wb", _SH_DENYNO), nullptr);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(ReadAll(held), "precious");
    std::fclose(held);
    EXPECT_EQ(ReadWholeFile(path), "precious");
}

TEST_F(FilesTest, StdioFileIsExclusiveUnlessShared) {
    const std::string path = dir.File("f.dat");
    WriteWholeFile(path, "a\n");
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
        EXPECT_EQ(_fsopen(path.c_str(), "r", _SH_DENYNO), nullptr);
        CStdioFile other;
        EXPECT_FALSE(other.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone));
    } // the destructor closes
    CStdioFile a, b;
    ASSERT_TRUE(a.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite));
    EXPECT_TRUE(b.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone));
}

// ---------------------------------------------------------------------------
// Text mode

struct TextCase {
    const char* name;
    std::string raw;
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
}

std::string Repeated(const std::string& unit, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += unit;
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, TextMode,
    ::testing::Values(TextCase{"CrLf", "a\r\nb\r\n", "a\nb\n"}, TextCase{"LoneCr", "a\rb\r", "a\rb\r"},
                      TextCase{"CrCrLf", "a\r\r\nb", "a\r\nb"},
                      TextCase{"CtrlZEndsTheText",
                               "a\r\n\x1A"
                               "b",
                               "a\n"},
                      // Long texts cross the 64 KiB read-ahead; in the first, a CR is the
                      // last byte of a read and its LF the first of the next.
                      TextCase{"CrAtTheEndOfARead", "ab" + Repeated("x\r\n", 30000),
                               "ab" + Repeated("x\n", 30000)},
                      TextCase{"LongOddCrLf", Repeated("xy\r\n", 25001), Repeated("xy\n", 25001)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesTest, ReadStringReturnsLinesOfAnyLengthWithoutTheirEnd) {
    const std::string path = dir.File("t.txt");
    const std::string longLine(100000, 'z');
    WriteWholeFile(path, "first\r\n\r\n" + longLine + "\nlast");
    CStdioFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::typeText));
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_STREQ(line, "first");
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_STREQ(line, "");
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line.GetLength(), 100000);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_STREQ(line, "last");
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());
}

TEST_F(FilesTest, StdioFileWritesAndCreates) {
    const std::string path = dir.File("w.txt");
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeWrite | CFile::modeCreate));
        EXPECT_TRUE(file.WriteString("line\n"));
    }
    EXPECT_EQ(ReadWholeFile(path), "line\n");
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

    FILE* exclusive = _fsopen(path.c_str(), "r", _SH_DENYWR);
    ASSERT_NE(exclusive, nullptr);
    EXPECT_FALSE(platform::ReplaceFileContents(path.c_str(), "newer", 5));
    std::fclose(exclusive);
    EXPECT_EQ(ReadWholeFile(path), "new");
}

TEST_F(FilesTest, ReplaceFileContentsRefusesFoldersAndMissingFolders) {
    EXPECT_FALSE(platform::ReplaceFileContents(dir.Path().c_str(), "x", 1));
    EXPECT_FALSE(platform::ReplaceFileContents(dir.File("none/r.dat").c_str(), "x", 1));
}

} // namespace
