#include "platform/core/Files.h"

#include "platform/core/FileShare.h"
#include "platform/core/OpenStream.h"
#include "platform/core/Sjis.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/random.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

using namespace platform::detail;

namespace platform {

// In UTF-8 a 0x5C byte is always a backslash of its own, never the second byte
// of a character, so once converted every one of them is a separator.
bool NativePath(const char* windowsPath, std::string& native) {
    if (!SjisToUtf8Exact(windowsPath ? windowsPath : "", native)) {
        native.clear();
        errno = EILSEQ;
        return false;
    }
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    return true;
}

bool NameFromNative(std::string_view native, std::string& name) {
    return native.find('\\') == std::string_view::npos && Utf8ToSjisExact(native, name);
}

namespace {

struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    // Closes now and tells whether the close succeeded; a failed close can mean lost data.
    bool Close() {
        const int f = fd;
        fd = -1;
        return ::close(f) == 0;
    }
};

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// "<prefix><pid>-<random>.tmp": the process id tells whose it is once its
// writer is gone.
constexpr char kTemporarySuffix[] = ".tmp";

std::string RandomHex() {
    unsigned long long bits = 0;
    if (getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits)) {
        // No entropy to be had: the clock still makes the name hard to foresee,
        // and O_EXCL keeps a taken one from being used.
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        bits = static_cast<unsigned long long>(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^
               static_cast<unsigned long long>(now.tv_sec);
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", bits);
    return text;
}

// Creates a new temporary file in the folder with the given permissions (less the
// umask): a name that is taken (a leftover, another writer's, a planted link) is
// passed over for a new one.
int CreateTemporaryIn(const std::string& folder, std::string_view prefix, mode_t mode, std::string& name) {
    const std::string stem = folder + "/" + std::string(prefix) + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 32; ++attempt) {
        name = stem + RandomHex() + kTemporarySuffix;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The process id in a temporary file's name, or 0 when the name is not one.
pid_t WriterOfTemporary(const char* name, std::string_view prefixText) {
    const std::size_t prefix = prefixText.size(), suffix = sizeof kTemporarySuffix - 1;
    const std::size_t length = std::strlen(name);
    if (prefix == 0 || length <= prefix + suffix || std::string_view(name, prefix) != prefixText ||
        std::strcmp(name + length - suffix, kTemporarySuffix) != 0)
        return 0;
    long long pid = 0;
    const char* p = name + prefix;
    for (; *p >= '0' && *p <= '9' && pid < (1ll << 31); ++p) pid = pid * 10 + (*p - '0');
    return *p == '-' && pid > 0 && pid < (1ll << 31) ? static_cast<pid_t>(pid) : 0;
}

// Removes the temporaries whose writer no longer runs: a save killed half way
// leaves one. A temporary of a live process (this one's included) is in use.
// One changed within the last minute is left too, in case its writer runs where
// this process cannot see it (another process-id namespace on the same folder).
// True when none was left for its age alone, so the folder needs no second look.
bool RemoveStaleTemporaries(const std::string& folder, std::string_view prefix) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    const time_t now = ::time(nullptr);
    const pid_t self = ::getpid();
    bool done = true;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t writer = WriterOfTemporary(entry->d_name, prefix);
        if (writer == 0 || writer == self) continue;
        if (::kill(writer, 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (now - st.st_mtime < 60) {
            done = false;
            continue;
        }
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
    return done;
}

// Clears a folder's stale temporaries once in this process's life, not at every
// replacement: listing a book folder of thousands of months costs more than the
// replacement itself, and a temporary only goes stale when its writer is killed,
// which the next process to write there clears. The folder is known by its device,
// inode and birth time, so every spelling of it is one folder and a folder made
// anew in a removed one's inode is another; a folder that kept a young leftover is
// looked at again until that one is old enough to go.
void RemoveStaleTemporariesOnce(const std::string& folder, std::string_view prefix) {
    struct statx st {};
    if (::statx(AT_FDCWD, folder.c_str(), 0, STATX_INO | STATX_BTIME, &st) != 0) return;
    const long long born =
        st.stx_mask & STATX_BTIME ? st.stx_btime.tv_sec * 1000000000ll + st.stx_btime.tv_nsec : 0;
    using Key = std::tuple<unsigned, unsigned, unsigned long long, long long, std::string>;
    static std::mutex lock;
    static std::set<Key> cleared;
    static pid_t clearedBy = 0; // a forked child is a process of its own
    Key key{st.stx_dev_major, st.stx_dev_minor, st.stx_ino, born, std::string(prefix)};
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (clearedBy != ::getpid()) {
            cleared.clear();
            clearedBy = ::getpid();
        }
        if (cleared.count(key)) return;
    }
    if (!RemoveStaleTemporaries(folder, prefix)) return;
    const std::lock_guard<std::mutex> guard(lock);
    cleared.insert(std::move(key));
}

void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // the rename is done; a folder that cannot be synced loses nothing of the file
    ::close(fd);
}

// Sets the permission bits of a temporary this process has just made. A file
// system that holds no modes refuses with ENOSYS (FUSE without the call) or
// ENOTSUP, or with EPERM (FAT through the kernel): the file then has what the
// file system gives every file, and the write goes on. EPERM counts so only for
// a file that is ours: on a file system with modes the owner may always change
// a file's mode (and a file just made with O_EXCL carries no immutable flag), so
// there it can only mean the modes are not held; for a file another owns (a
// squashed network share) it means what it says, and the write fails.
bool SetNewFileMode(int fd, mode_t mode, const ReplaceOptions& options) {
    if ((options.setFileMode ? options.setFileMode(fd, mode) : ::fchmod(fd, mode)) == 0) return true;
    const int error = errno;
    if (error == ENOSYS || error == ENOTSUP) return true; // ENOTSUP is EOPNOTSUPP here
    struct stat st {};
    if (error == EPERM && ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid()) return true;
    errno = error;
    return false;
}

// The path a chain of symbolic links ends at (the path itself when it is no
// link, or names nothing yet); false on a loop.
bool FollowLinks(std::string& path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<std::size_t>(n) >= link.size()) return false;
        link.resize(static_cast<std::size_t>(n));
        path = link.starts_with('/') ? link : FolderOf(path) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

} // namespace

namespace {

FileIdentity IdentityOf(const struct stat& st) {
    FileIdentity identity;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.size = static_cast<unsigned long long>(st.st_size);
    identity.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    identity.changedNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return identity;
}

} // namespace

bool IdentifyFile(const char* path, FileIdentity& identity) {
    std::string native;
    struct stat st {};
    if (!NativePath(path, native) || ::stat(native.c_str(), &st) != 0) return false;
    identity = IdentityOf(st);
    return true;
}

bool ReplaceFileContents(const char* path, const void* data, std::size_t size,
                         const ReplaceOptions& options) {
    return ReplaceFileStreamed(
        path, [&](int fd) { return WriteAll(fd, static_cast<const char*>(data), size); }, options);
}

bool ReplaceFileStreamed(const char* path, const std::function<bool(int fd)>& write,
                         const ReplaceOptions& options) {
    const std::string_view prefix = options.temporaryPrefix ? options.temporaryPrefix : "";
    if (prefix.empty() || prefix.find_first_of("/\\") != std::string_view::npos) {
        errno = EINVAL; // the temporaries must be named, and in the folder itself
        return false;
    }
    std::string target;
    if (!NativePath(path, target) || !FollowLinks(target)) return false;

    // Hold the file that is replaced under a write open with full sharing, so an
    // exclusive open keeps the replacement out exactly as it keeps out a writer,
    // and none can start between the check and the rename.
    mode_t mode = 0;
    bool exists = false;
    std::unique_ptr<ShareLock> targetLock;
    Fd targetFd(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (targetFd.fd >= 0) {
        struct stat st {};
        if (fstat(targetFd.fd, &st) != 0) return false;
        if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)) {
            errno = S_ISREG(st.st_mode) ? EACCES : S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
            return false; // a folder, a FIFO or device, or a file marked read-only
        }
        targetLock = ShareLock::Acquire(targetFd.fd, st, kAccessWrite, kShareAll);
        if (!targetLock) return false;
        exists = true;
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return false;
    }

    const std::string folder = FolderOf(target);
    RemoveStaleTemporariesOnce(folder, prefix);
    // A file made new with the umask's permissions gets them from open; any other
    // is set exactly, as the umask may have taken more than the group's and others' bits.
    const bool fromUmask = !exists && options.newFileMode < 0;
    if (!exists && !fromUmask) mode = static_cast<mode_t>(options.newFileMode) & 07777;
    std::string temporary;
    Fd out(CreateTemporaryIn(folder, prefix, fromUmask ? 0666 : 0600, temporary));
    if (out.fd < 0) return false;
    const bool written =
        write(out.fd) && (fromUmask || SetNewFileMode(out.fd, mode, options)) && ::fsync(out.fd) == 0;
    if (!out.Close() || !written || (options.beforeRename && !options.beforeRename(options.context)) ||
        ::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        return false;
    }
    SyncFolder(folder);
    return true;
}

} // namespace platform

namespace {

// What others may do meanwhile, for a share flag of _fsopen; false with EINVAL for no such flag.
bool ShareOfFlag(int shflag, unsigned& share) {
    switch (shflag) {
    case _SH_DENYRW:
        share = kShareNone;
        return true;
    case _SH_DENYWR:
        share = kShareRead;
        return true;
    case _SH_DENYRD:
        share = kShareWrite;
        return true;
    case _SH_DENYNO:
        share = kShareAll;
        return true;
    default:
        errno = EINVAL;
        return false;
    }
}

} // namespace

FILE* _fsopen(const char* path, const char* mode, int shflag) {
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    StreamRequest request{path, 0, false, 0, kShareAll, true};
    const bool plus = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
    case 'r':
        request.openFlags = plus ? O_RDWR : O_RDONLY;
        request.access = kAccessRead | (plus ? unsigned(kAccessWrite) : 0u);
        break;
    case 'w':
        request.openFlags = (plus ? O_RDWR : O_WRONLY) | O_CREAT;
        request.truncate = true;
        request.access = kAccessWrite | (plus ? unsigned(kAccessRead) : 0u);
        break;
    case 'a':
        request.openFlags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        request.access = kAccessWrite | (plus ? unsigned(kAccessRead) : 0u);
        break;
    default:
        errno = EINVAL;
        return nullptr;
    }
    request.text = std::strchr(mode, 'b') == nullptr;
    if (!ShareOfFlag(shflag, request.share)) return nullptr;
    return OpenStream(request);
}

namespace platform {

WholeRead ReadWholeFile(const char* path, int shflag, std::string& room, std::size_t limit, std::size_t& size,
                        FileIdentity* identity) {
    size = 0;
    if (!path) {
        errno = EINVAL;
        return WholeRead::NotOpened;
    }
    StreamRequest request{path, O_RDONLY, false, kAccessRead, kShareAll, false};
    if (!ShareOfFlag(shflag, request.share)) return WholeRead::NotOpened;
    std::unique_ptr<ShareLock> share;
    struct stat st {};
    const int fd = OpenShared(request, share, st);
    if (fd < 0) return WholeRead::NotOpened;
    if (identity) *identity = IdentityOf(st);
    if (room.empty()) room.resize(4096);
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(fd, room.data() + size, room.size() - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
        if (size > limit) {
            error = EFBIG;
            break;
        }
        if (size == room.size()) room.resize(std::min(room.size() * 2, limit + 1));
    }
    share.reset();
    ::close(fd);
    errno = error;
    return error == 0 ? WholeRead::Read : WholeRead::NotWhole;
}

} // namespace platform

int _access(const char* path, int mode) {
    int how = F_OK;
    if (mode & 2) how |= W_OK;
    if (mode & 4) how |= R_OK;
    std::string native;
    return platform::NativePath(path, native) && ::access(native.c_str(), how) == 0 ? 0 : -1;
}

namespace platform {

bool CreateFolder(const char* path, unsigned mode) {
    std::string native;
    return NativePath(path, native) && ::mkdir(native.c_str(), static_cast<mode_t>(mode & 07777)) == 0;
}

} // namespace platform

BOOL CreateDirectory(LPCSTR path, void*) {
    return platform::CreateFolder(path, 0777) ? TRUE : FALSE;
}

BOOL DeleteFile(LPCSTR path) {
    std::string native;
    return platform::NativePath(path, native) && ::unlink(native.c_str()) == 0 ? TRUE : FALSE;
}

BOOL CreateHardLink(LPCSTR newPath, LPCSTR existing, void*) {
    std::string target, source;
    return platform::NativePath(newPath, target) && platform::NativePath(existing, source) &&
                   ::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0
               ? TRUE
               : FALSE;
}
