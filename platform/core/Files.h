// Files the Windows way: Shift-JIS paths written with backslashes, opens that
// honour share modes between the opens of this process, and the run-time's
// directory and existence calls. Every call here converts the path to the file
// system's UTF-8 and turns each backslash into '/' before the path reaches the
// kernel, so "%s\\%s\\file%d_%02d.dat" works as it stands in any folder,
// also one whose name holds a character with a 0x5C second byte (ソ, 表). A path
// that is not Shift-JIS fails with EILSEQ, as it would name another file.
#pragma once

#include "platform/core/WinTypes.h"

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

// Share flags of _fsopen: what the open lets other opens do meanwhile.
#define _SH_DENYRW 0x10 // nobody else may read or write
#define _SH_DENYWR 0x20 // others may read
#define _SH_DENYRD 0x30 // others may write
#define _SH_DENYNO 0x40 // others may read and write (what fopen does)

// Opens a stream as the run-time's fopen does ("r", "w", "a", with "+", "b" and
// "t"), under the given share flag. Only regular files open: a folder, a FIFO or a
// device is refused at once (EISDIR or ENXIO), never waited on. Text mode (the default) reads a CR LF pair as
// one line feed and stops at Ctrl+Z, as files made on Windows expect; it writes
// bytes unchanged. Returns null with errno set when the file cannot be opened;
// EBUSY when another open's share terms forbid this one (Windows' sharing
// violation: the file is busy, try again later), in which case a "w" open has not
// truncated anything. fclose() releases the share terms.
FILE* _fsopen(const char* path, const char* mode, int shflag);

// 0 when the path exists (mode 0) or grants the access asked (2 write, 4 read,
// 6 both); -1 otherwise.
int _access(const char* path, int mode);

// Creates one directory level as platform::CreateFolder(path, 0777) does: its
// permissions are what the umask leaves. FALSE when it cannot be created, also
// when it exists already.
BOOL CreateDirectory(LPCSTR path, void* securityAttributes);
BOOL DeleteFile(LPCSTR path);
// A second name for an existing file (following links at existing), in the same
// file system; FALSE when newPath exists already or links cannot be made there.
BOOL CreateHardLink(LPCSTR newPath, LPCSTR existing, void* securityAttributes);

namespace platform {

// Creates one directory level with the given permission bits, less the umask (as
// mkdir does); a caller whose folders are private passes 0700. False when it
// cannot be created, also when it exists already.
bool CreateFolder(const char* path, unsigned mode);

// The path as the kernel wants it: the Shift-JIS text in UTF-8, every backslash
// turned into '/'. False, with errno EILSEQ and native empty, when the text is not
// Shift-JIS.
bool NativePath(const char* windowsPath, std::string& native);

// A name the file system gave (UTF-8), in Shift-JIS. False when it has no
// Shift-JIS form that leads back to it, or holds a backslash (a Windows path would
// read it as a separator): such a name cannot be handed on without naming another
// file.
bool NameFromNative(std::string_view native, std::string& name);

// How ReplaceFileContents names its temporary files and what permissions a file
// it makes new gets. The defaults are the run-time's own: a neutral prefix and
// the permissions fopen would give (0666 less the umask).
struct ReplaceOptions {
    // Temporaries are "<prefix><pid>-<16 hex digits>.tmp"; a caller that lists
    // its folders picks a prefix none of its own files can start with. Plain
    // ASCII, not empty, no separator (else the replacement fails with EINVAL).
    const char* temporaryPrefix = "~tmp";
    // Permission bits of a file made new, exactly, whatever the umask; -1 for
    // what the umask leaves of 0666.
    int newFileMode = -1;
    // Called once the new bytes are on disk in the temporary and before it is
    // renamed over path, with context; false stops the replacement (path stays as
    // it was, errno as the call left it). Lets a caller keep the file that is about
    // to be replaced while it is still there. Null: nothing between the steps.
    bool (*beforeRename)(void* context) = nullptr;
    void* context = nullptr;
    // For tests: called instead of fchmod where a new file's permission bits are
    // set (0, or -1 with errno set), so a test can play a file system that refuses
    // them. Null: fchmod.
    int (*setFileMode)(int fd, unsigned mode) = nullptr;
};

// Replaces the file at path with the given bytes without ever leaving a partial
// file behind: the bytes go to a new temporary file in the same folder, are
// flushed to disk, and the temporary file is renamed over path in one step.
// Returns false, leaving path exactly as it was, when any step fails, when path
// is read-only, or while another open holds path without sharing write access (as
// an exclusive reader does: EBUSY), or when path is not a regular file. A
// symbolic link stays one: the file it leads to is replaced (dotfile managers and
// sync setups keep files behind links). An existing file's permissions are kept;
// a new one gets options.newFileMode. On a file system that holds no modes (FAT,
// some FUSE and network file systems) the file gets what that file system gives
// every file: a mode it cannot hold is no reason to lose the write.
//
// The temporary file has an unpredictable name, made with O_EXCL (a name that is
// taken, or a link planted there, is never used: another name is drawn).
// Temporaries with the same prefix that a killed process left in the folder are
// removed on the way: at the first replacement into that folder in this process
// (and at later ones while a leftover is still too young to go), as only a killed
// writer leaves one.
bool ReplaceFileContents(const char* path, const void* data, std::size_t size,
                         const ReplaceOptions& options = {});
// The same replacement for bytes too many to hold in memory: write puts them into
// the temporary (an open descriptor) as they are made; its false fails the
// replacement as a failed write does, path left exactly as it was.
bool ReplaceFileStreamed(const char* path, const std::function<bool(int fd)>& write,
                         const ReplaceOptions& options = {});

// What the file system tells of a file: enough to see that it was changed or
// replaced since (another inode, size, modification or change time). The change
// time moves with every write, rename, link and mode change, and unlike the
// modification time no program can set it back, so a rewrite in place that keeps
// the size and restores the modification time (some sync tools do) still shows.
struct FileIdentity {
    unsigned long long device = 0, inode = 0, size = 0;
    long long modifiedNs = 0;
    long long changedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of the file at path, following links; false with errno set when
// there is none (ENOENT) or it cannot be asked.
bool IdentifyFile(const char* path, FileIdentity& identity);

// How ReadWholeFile ended: NotOpened and NotWhole with errno set.
enum class WholeRead {
    Read,      // the file's bytes, to its end
    NotOpened, // missing, not a regular file, not allowed, or busy (EBUSY)
    NotWhole,  // opened, but a read failed or it holds more than the limit (EFBIG)
};

// Reads the regular file at path whole, opened as _fsopen(path, "rb", shflag)
// opens it (the same share terms, EBUSY when they refuse it), with read calls
// straight into room: no stream's buffer between, so a file that fits takes one
// read call and one more to see its end. room grows as needed and is kept by the
// caller from read to read; size is what was read (at most limit + 1 bytes), room
// beyond it is left as it was. identity, when given, receives that of the file
// opened, as it was when opened.
WholeRead ReadWholeFile(const char* path, int shflag, std::string& room, std::size_t limit, std::size_t& size,
                        FileIdentity* identity = nullptr);

} // namespace platform
