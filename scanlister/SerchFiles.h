// Scanlister.dll: lists the files of a folder for the tool's search.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/CStringArray.h"

#define SCANLISTER_API __attribute__((visibility("default")))

class SCANLISTER_API CSerchFiles {
public:
    // Lists the folder at path (Windows form, a closing backslash allowed) once,
    // at construction: its regular files, by name. Which of them the caller reads
    // is the caller's choice. The flags are reserved: every value lists the same.
    CSerchFiles(const char* path, unsigned flags);
    virtual ~CSerchFiles();
    CSerchFiles(const CSerchFiles&) = delete;
    CSerchFiles& operator=(const CSerchFiles&) = delete;

    // The names, relative to the folder; owned by this object. None begins with
    // "*", the mark of an entry that is no file to read: a file so named is left out.
    CStringArray* gFc_GetListFiles();

private:
    CStringArray m_files;
};
