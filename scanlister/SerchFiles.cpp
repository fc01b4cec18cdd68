#include "scanlister/SerchFiles.h"

#include "platform/toolkit/Afx.h"

#include <algorithm>
#include <cstring>
#include <vector>

CSerchFiles::CSerchFiles(const char* path, unsigned /*flags*/) {
    CString pattern = path ? path : "";
    if (!pattern.IsEmpty() && pattern.Right(1) != "\\" && pattern.Right(1) != "/") pattern += "\\";
    pattern += "*";
    std::vector<CString> names;
    CFileFind finder;
    BOOL more = finder.FindFile(pattern);
    while (more) {
        more = finder.FindNextFile();
        const CString name = finder.GetFileName();
        if (!finder.IsDirectory() && !name.IsEmpty() && name[0] != '*') names.push_back(name);
    }
    finder.Close();
    std::sort(names.begin(), names.end(),
              [](const CString& a, const CString& b) { return std::strcmp(a, b) < 0; });
    for (const CString& name : names) m_files.Add(name);
}

CSerchFiles::~CSerchFiles() = default;

CStringArray* CSerchFiles::gFc_GetListFiles() {
    return &m_files;
}
