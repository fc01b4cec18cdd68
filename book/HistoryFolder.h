// A folder of the month history, held open. Every name in it is reached from the
// open folder itself, never through a symbolic link, so no history operation reads,
// makes or removes anything outside the real history folder, whatever a link
// planted in it points at.
#pragma once

#include "platform/core/Files.h"

#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// Why the history could not be used (or a version not kept); None when it could.
enum class HistoryRefusal {
    None,
    Linked,     // the history folder, or the month's folder in it, is a symbolic link
    NotAFolder, // a file (or anything but a folder) stands where such a folder goes
    CannotOpen, // the folder cannot be made or opened (permissions, the book folder gone)
    CannotKeep, // the folder is there, but the version cannot be written into it
};

class HistoryFolder {
public:
    HistoryFolder() = default;
    HistoryFolder(HistoryFolder&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    HistoryFolder& operator=(HistoryFolder&& other) noexcept;
    ~HistoryFolder();

    // The folder at a path in the kernel's form (the book folder: a link to it is
    // the user's own setup and followed).
    static HistoryFolder OpenPath(const std::string& native, HistoryRefusal& why);
    // The folder name (one level) inside this one, not followed when it is a link;
    // with create, made private (0700) first where it is missing. Not open and why
    // None: it does not exist (and create was not asked).
    HistoryFolder OpenChild(const char* name, bool create, HistoryRefusal& why) const;

    bool IsOpen() const { return m_fd >= 0; }

    // The names of the entries that are folders, or else regular files, as the
    // file system spells them; links are neither.
    std::vector<std::string> Entries(bool folders) const;
    // A regular file's bytes whole, up to maxBytes; false for anything else.
    // identity, when given, receives what the file opened was.
    bool Read(const char* name, std::size_t maxBytes, std::string& bytes,
              platform::FileIdentity* identity = nullptr) const;
    // The device and inode of a regular file in the folder.
    bool Identify(const char* name, dev_t& device, ino_t& inode) const;
    // What a regular file in the folder is now: enough to see that it changed.
    bool Identify(const char* name, platform::FileIdentity& identity) const;
    // A second name for the file at existing (a path in the kernel's form, its
    // links followed): false with EEXIST when the name is taken.
    bool Link(const char* name, const char* existing) const;
    // A new file holding the bytes, flushed, given its name only once whole
    // (0600): false with EEXIST when the name is taken.
    bool WriteNew(const char* name, std::string_view bytes) const;
    // Removes a regular file, and nothing else.
    bool RemoveFile(const char* name) const;
    // What the file system tells of the folder itself (its identity, its
    // modification time, which moves with every name made or removed in it).
    bool Status(struct stat& st) const;

private:
    explicit HistoryFolder(int fd) : m_fd(fd) {}
    int m_fd = -1;
};
