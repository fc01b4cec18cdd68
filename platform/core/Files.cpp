#include "platform/core/Files.h"

#include "platform/core/FileShare.h"
#include "platform/core/OpenStream.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform::detail;

namespace platform {

std::string NativePath(const char* windowsPath) {
    std::string path = windowsPath ? windowsPath : "";
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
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

// "~kbx" names never look like the month files or anything else the tool lists.
std::string TemporaryNameIn(const std::string& folder) {
    static std::atomic<unsigned> counter{0};
    return folder + "/~kbx" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // the rename is done; a folder that cannot be synced loses nothing of the file
    ::close(fd);
}

} // namespace

bool ReplaceFileContents(const char* path, const void* data, std::size_t size) {
    const std::string target = NativePath(path);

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
            errno = S_ISREG(st.st_mode) ? EACCES : EISDIR;
            return false; // a folder, or a file marked read-only
        }
        targetLock = ShareLock::Acquire(targetFd.fd, st, kAccessWrite, kShareAll);
        if (!targetLock) return false;
        exists = true;
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return false;
    }

    const std::string temporary = TemporaryNameIn(FolderOf(target));
    Fd out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (out.fd < 0) return false;
    const bool written = WriteAll(out.fd, static_cast<const char*>(data), size) &&
                         (!exists || ::fchmod(out.fd, mode) == 0) && ::fsync(out.fd) == 0;
    if (!out.Close() || !written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        return false;
    }
    SyncFolder(FolderOf(target));
    return true;
}

} // namespace platform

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
    switch (shflag) {
    case _SH_DENYRW:
        request.share = kShareNone;
        break;
    case _SH_DENYWR:
        request.share = kShareRead;
        break;
    case _SH_DENYRD:
        request.share = kShareWrite;
        break;
    case _SH_DENYNO:
        request.share = kShareAll;
        break;
    default:
        errno = EINVAL;
        return nullptr;
    }
    return OpenStream(request);
}

int _access(const char* path, int mode) {
    int how = F_OK;
    if (mode & 2) how |= W_OK;
    if (mode & 4) how |= R_OK;
    return ::access(platform::NativePath(path).c_str(), how) == 0 ? 0 : -1;
}

BOOL CreateDirectory(LPCSTR path, void*) {
    return ::mkdir(platform::NativePath(path).c_str(), 0700) == 0 ? TRUE : FALSE;
}

BOOL DeleteFile(LPCSTR path) {
    return ::unlink(platform::NativePath(path).c_str()) == 0 ? TRUE : FALSE;
}
