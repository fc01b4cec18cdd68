#include "platform/core/FileShare.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace platform::detail {

namespace {

struct Holder {
    unsigned long long id;
    unsigned access;
    unsigned share;
};

using FileKey = std::pair<unsigned long long, unsigned long long>; // device, inode

struct Registry {
    std::mutex mutex;
    std::map<FileKey, std::vector<Holder>> files;
    unsigned long long nextId = 1;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

bool Compatible(const Holder& held, unsigned access, unsigned share) {
    if ((access & kAccessRead) && !(held.share & kShareRead)) return false;
    if ((access & kAccessWrite) && !(held.share & kShareWrite)) return false;
    if ((held.access & kAccessRead) && !(share & kShareRead)) return false;
    if ((held.access & kAccessWrite) && !(share & kShareWrite)) return false;
    return true;
}

// The cross-process stand-in. File systems without flock() support simply do not
// take part.
bool LockAcrossProcesses(int fd, unsigned share) {
    const int operation = (share == kShareNone ? LOCK_EX : LOCK_SH) | LOCK_NB;
    while (flock(fd, operation) != 0) {
        if (errno == EINTR) continue;
        return errno != EWOULDBLOCK;
    }
    return true;
}

} // namespace

std::unique_ptr<ShareLock> ShareLock::Acquire(int fd, const struct stat& st, unsigned access,
                                              unsigned share) {
    const FileKey key{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};

    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::vector<Holder>& holders = registry.files[key];
    for (const Holder& held : holders) {
        if (!Compatible(held, access, share)) {
            if (holders.empty()) registry.files.erase(key);
            errno = EBUSY;
            return nullptr;
        }
    }
    if (!LockAcrossProcesses(fd, share)) {
        if (holders.empty()) registry.files.erase(key);
        errno = EBUSY;
        return nullptr;
    }
    const unsigned long long id = registry.nextId++;
    holders.push_back({id, access, share});
    return std::unique_ptr<ShareLock>(new ShareLock(key.first, key.second, id));
}

ShareLock::ShareLock(unsigned long long device, unsigned long long inode, unsigned long long id)
    : m_device(device), m_inode(inode), m_id(id) {}

// The flock goes with the descriptor when its owner closes it.
ShareLock::~ShareLock() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.files.find({m_device, m_inode});
    if (it == registry.files.end()) return;
    std::erase_if(it->second, [this](const Holder& h) { return h.id == m_id; });
    if (it->second.empty()) registry.files.erase(it);
}

} // namespace platform::detail
