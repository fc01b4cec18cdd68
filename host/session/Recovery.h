// Books the tool could not write (a full disk, a folder gone, a read-only file),
// kept until the person takes them back at the next start. One month file per
// month under $XDG_STATE_HOME/quillion/recovery/<key of the data folder>/, so a
// book is only ever offered back for the data folder it belongs to.
#pragma once

#include "contract/ToolHost.h"

#include <string>
#include <vector>

class RecoveryStore {
public:
    // The store of the data folder (UTF-8); stateHome is $XDG_STATE_HOME or,
    // when that is unset or relative, ~/.local/state (empty: no store at all).
    RecoveryStore(const std::string& dataFolder, const std::string& stateHome);
    // $XDG_STATE_HOME when absolute, else ~/.local/state; empty when no home folder is known.
    static std::string DefaultStateHome();

    // Keeps the book, replacing an older one of the same month; false when it
    // could not be written. where receives the file's path.
    bool Keep(const BookRecovery& book, std::string& where) const;

    struct Kept {
        int year, month;
        std::string path; // UTF-8
    };
    // The books kept for this data folder, by month.
    std::vector<Kept> Pending() const;
    // The kept book becomes its month's file through the book's own reader and
    // writer; what that file held is kept beside it (its path, UTF-8, goes to keptAs).
    // The kept book is removed once it is written; false, and it stays, otherwise
    // (and the month's file is left as it was, with no copy of it beside).
    bool Restore(const Kept& kept, CToolHost& host, std::string& keptAs) const;
    bool Discard(const Kept& kept) const;

    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder; // UTF-8; empty when there is no store
};
