#include "platform/toolkit/FileFind.h"

#include "platform/core/Files.h"

#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <utility>

BOOL CFileFind::FindFile(LPCSTR pattern, DWORD) {
    Close();
    CString spec = pattern ? pattern : "*.*";
    // The folder as given (Windows spelling); NativePath turns it into the kernel's.
    int slash = std::max(spec.ReverseFind('\\'), spec.ReverseFind('/'));
    const CString given = slash >= 0 ? spec.Left(slash) : CString(".");
    CString wildcard = slash >= 0 ? spec.Mid(slash + 1) : spec;
    if (wildcard == "*.*") wildcard = "*";
    // The names are matched as the file system spells them, in UTF-8.
    std::string folder, nativeWildcard;
    if (!platform::NativePath(given, folder) || !platform::NativePath(wildcard, nativeWildcard)) return FALSE;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return FALSE;
    std::vector<std::pair<CString, bool>> found;
    std::string name;
    while (dirent* entry = readdir(dir)) {
        // Windows matches names without regard to case.
        if (fnmatch(nativeWildcard.c_str(), entry->d_name, FNM_CASEFOLD) != 0) continue;
        // A name without a Shift-JIS form would lead to another file: it is not listed.
        if (!platform::NameFromNative(entry->d_name, name)) continue;
        // The folder's listing tells most entries' kind; ask the file system only when not.
        bool isDir = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st {};
            isDir = ::stat((folder + "/" + entry->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        found.emplace_back(CString(name.c_str()), isDir);
    }
    closedir(dir);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [name, isDir] : found) {
        m_names.push_back(name);
        m_directories.push_back(isDir);
    }
    m_next = 0;
    m_current = -1;
    return m_names.empty() ? FALSE : TRUE;
}

BOOL CFileFind::FindNextFile() {
    if (m_next >= static_cast<int>(m_names.size())) return FALSE;
    m_current = m_next++;
    return m_next < static_cast<int>(m_names.size()) ? TRUE : FALSE;
}

CString CFileFind::GetFileName() const {
    return m_current >= 0 ? m_names[m_current] : CString();
}

CString CFileFind::GetFileTitle() const {
    CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot > 0 ? name.Left(dot) : name;
}

BOOL CFileFind::IsDirectory() const {
    return m_current >= 0 && m_directories[m_current];
}

void CFileFind::Close() {
    m_names.clear();
    m_directories.clear();
    m_next = 0;
    m_current = -1;
}
