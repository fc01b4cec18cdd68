/*
 * Wraps one directory descriptor and does its file work by bare name relative to it, so a folder
 * renamed after opening is still the one worked on. OpenPath opens the starting folder, and
 * OpenChild goes down from there one level at a time. An object owns its descriptor, a move hands
 * it over, and -1 stands for a folder that is not open. Failures come back as false or a
 * HistoryRefusal, with errno kept across the clean-up in Read and WriteNew so that a caller can
 * tell EFBIG or EEXIST apart.
 */
#include "book/HistoryFolder.h"

#include "book/RecordFiles.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why a name that should be a folder did not open as one.
HistoryRefusal WhyNotOpened(int parent, const char* name) {
    // Looks at the name again after the failed open, since the open's errno alone does not tell a
    // link from a plain file; a real folder found here still could not be opened.
    struct stat st {};
    if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return HistoryRefusal::CannotOpen;
    if (S_ISLNK(st.st_mode)) return HistoryRefusal::Linked;
    return S_ISDIR(st.st_mode) ? HistoryRefusal::CannotOpen : HistoryRefusal::NotAFolder;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take only part of the bytes, so the view shrinks by what went out; a result of
        // 0 counts as failure, or the loop might not end.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Closes fd, keeping the errno of what went wrong before.
bool CloseKeepingErrno(int fd, bool ok) {
    const int saved = errno;
    const bool closed = ::close(fd) == 0;
    // After an earlier failure the close may not replace its errno; when the close itself is what
    // failed, its own errno stands.
    if (!ok) errno = saved;
    return ok && closed;
}

} // namespace

HistoryFolder& HistoryFolder::operator=(HistoryFolder&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

HistoryFolder::~HistoryFolder() {
    if (m_fd >= 0) ::close(m_fd);
}

HistoryFolder HistoryFolder::OpenPath(const std::string& native, HistoryRefusal& why) {
    const int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A missing path is no refusal: the caller gets a folder that is not open, and OpenChild on
    // that one answers CannotOpen.
    why = fd >= 0 || errno == ENOENT ? HistoryRefusal::None : HistoryRefusal::CannotOpen;
    return HistoryFolder(fd);
}

HistoryFolder HistoryFolder::OpenChild(const char* name, bool create, HistoryRefusal& why) const {
    why = HistoryRefusal::None;
    if (m_fd < 0) {
        why = HistoryRefusal::CannotOpen;
        return {};
    }
    // One that exists already is used as it is, if it is a folder of its own.
    if (create && ::mkdirat(m_fd, name, RECORD_FOLDER_MODE) != 0 && errno != EEXIST) {
        why = HistoryRefusal::CannotOpen;
        return {};
    }
    const int fd = ::openat(m_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) return HistoryFolder(fd);
    // With create the folder was just made or found, so even ENOENT is a refusal then.
    if (errno != ENOENT || create) why = WhyNotOpened(m_fd, name);
    return {};
}

std::vector<std::string> HistoryFolder::Entries(bool folders) const {
    std::vector<std::string> names;
    if (m_fd < 0) return names;
    const int own = ::dup(m_fd); // closedir closes the descriptor it reads
    DIR* dir = own >= 0 ? ::fdopendir(own) : nullptr;
    if (!dir) {
        if (own >= 0) ::close(own);
        return names;
    }
    ::rewinddir(dir); // the duplicate shares its position with earlier listings
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        // The listing tells most file systems' kinds itself; only where it does
        // not is the entry asked, so a folder of thousands costs no stat each.
        unsigned char kind = entry->d_type;
        if (kind == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(m_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            kind = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (kind == (folders ? DT_DIR : DT_REG)) names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

namespace {

platform::FileIdentity IdentityOf(const struct stat& st) {
    platform::FileIdentity identity;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.size = static_cast<unsigned long long>(st.st_size);
    identity.modifiedNs = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    identity.changedNs = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    return identity;
}

} // namespace

bool HistoryFolder::Read(const char* name, std::size_t maxBytes, std::string& bytes,
                         platform::FileIdentity* identity) const {
    bytes.clear();
    // O_NONBLOCK keeps the open from hanging on a named pipe without a writer; the kind is then
    // checked on the descriptor, so what is checked is what is read.
    const int fd = ::openat(m_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return false;
    }
    if (identity) *identity = IdentityOf(st);
    char buffer[1 << 14];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return CloseKeepingErrno(fd, n == 0);
        bytes.append(buffer, static_cast<std::size_t>(n));
        // Tested after the append: a file of exactly maxBytes passes, while a longer one fails
        // with up to one buffer beyond the limit left in bytes.
        if (bytes.size() > maxBytes) {
            errno = EFBIG;
            return CloseKeepingErrno(fd, false);
        }
    }
}

bool HistoryFolder::Identify(const char* name, dev_t& device, ino_t& inode) const {
    struct stat st {};
    if (::fstatat(m_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}

bool HistoryFolder::Identify(const char* name, platform::FileIdentity& identity) const {
    struct stat st {};
    if (::fstatat(m_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return false;
    identity = IdentityOf(st);
    return true;
}

bool HistoryFolder::Link(const char* name, const char* existing) const {
    // A hard link shares the inode with existing, so no bytes are copied, a write in place through
    // either name shows in both, and the call fails across file systems.
    return ::linkat(AT_FDCWD, existing, m_fd, name, AT_SYMLINK_FOLLOW) == 0;
}

bool HistoryFolder::WriteNew(const char* name, std::string_view bytes) const {
    // A temporary of its own, named so that no listing takes it for a version.
    unsigned long long bits = 0;
    if (::getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits))
        bits = static_cast<unsigned long long>(::time(nullptr)) * 0x9E3779B97F4A7C15ull;
    char temporary[64];
    std::snprintf(temporary, sizeof temporary, "%s%d-%016llx.tmp", RECORD_TEMPORARY_PREFIX,
                  static_cast<int>(::getpid()), bits);
    const int fd =
        ::openat(m_fd, temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, RECORD_FILE_MODE);
    if (fd < 0) return false;
    // Flushed before the link, so that the final name is not given to contents still waiting to be
    // written out; a failing close counts as a failed write.
    const bool whole = CloseKeepingErrno(fd, WriteAll(fd, bytes) && ::fsync(fd) == 0);
    // The name is given to the whole file only, and never takes another's.
    const bool named = whole && ::linkat(m_fd, temporary, m_fd, name, 0) == 0;
    // Removing the temporary leaves the file under its final name if the link succeeded and drops
    // it otherwise; the EEXIST of linkat must outlive that unlink.
    const int saved = errno;
    ::unlinkat(m_fd, temporary, 0);
    errno = saved;
    return named;
}

bool HistoryFolder::RemoveFile(const char* name) const {
    struct stat st {};
    if (::fstatat(m_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return false;
    return ::unlinkat(m_fd, name, 0) == 0;
}

bool HistoryFolder::Status(struct stat& st) const {
    return m_fd >= 0 && ::fstat(m_fd, &st) == 0;
}
