// The toolkit's file finder: the names in a folder that match a wildcard, each
// with whether it is a folder.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

#include <vector>

// Finds the files of a folder that match a wildcard ("*", "?"), in name order.
class CFileFind {
public:
    CFileFind() = default;
    virtual ~CFileFind() = default;
    // FALSE when nothing matches. Windows paths are accepted.
    virtual BOOL FindFile(LPCSTR pattern = nullptr, DWORD flags = 0);
    // Steps to the next match; FALSE when the match it steps to is the last one
    // (so the loop "while (more) { more = FindNextFile(); ... }" sees every file).
    virtual BOOL FindNextFile();
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const; // the name without its extension
    virtual BOOL IsDirectory() const;
    void Close();

private:
    std::vector<CString> m_names;
    std::vector<bool> m_directories;
    int m_next = 0;     // the match FindNextFile steps to
    int m_current = -1; // the match the getters describe
};
