// CFile's open flags and CStdioFile, the toolkit's buffered text file: lines of
// any length in and out, opened exclusively unless the flags share it.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

#include <cstdio>

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000, // treated as exclusive, as on Windows today
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };

    virtual ~CFile() = default;
};

class CStdioFile : public CFile {
public:
    CStdioFile() = default;
    ~CStdioFile() override;
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;

    // FALSE when the file cannot be opened, also when another open's share terms
    // refuse this one. Text is the default type.
    virtual BOOL Open(LPCSTR path, UINT openFlags, void* exception = nullptr);
    virtual void Close();

    // Up to count bytes (text mode: with CR LF read as LF, ending at Ctrl+Z); the
    // number read, 0 at the end of the file.
    virtual UINT Read(void* buffer, UINT count);

    FILE* m_pStream = nullptr;
};
