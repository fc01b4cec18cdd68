// Windows share modes for the files this process opens. An open names what it
// does (read, write) and what it lets others do at the same time; a new open is
// refused while it would break the terms of an open that is still held, as
// Windows refuses it with a sharing violation.
#pragma once

#include <memory>
#include <sys/stat.h>

namespace platform::detail {

enum FileAccess : unsigned { kAccessRead = 1, kAccessWrite = 2 };
enum FileShare : unsigned { kShareNone = 0, kShareRead = 1, kShareWrite = 2, kShareAll = 3 };

// One registered open of one file. Releasing it (destruction) lets conflicting
// opens in again.
//
// Within the process the terms are checked exactly. Across processes an advisory
// flock() stands in where the file system offers it: an open that shares nothing
// holds it exclusively, every other open holds it shared, so another process's
// exclusive open keeps this one out and the reverse.
class ShareLock {
public:
    // Registers an open of the file behind fd, whose fstat() the caller has
    // taken. Returns null, with errno set to EBUSY, when an open already held
    // forbids it or is forbidden by it.
    static std::unique_ptr<ShareLock> Acquire(int fd, const struct stat& st, unsigned access, unsigned share);
    ~ShareLock();

    ShareLock(const ShareLock&) = delete;
    ShareLock& operator=(const ShareLock&) = delete;

private:
    ShareLock(unsigned long long device, unsigned long long inode, unsigned long long id);

    unsigned long long m_device;
    unsigned long long m_inode;
    unsigned long long m_id;
};

} // namespace platform::detail
