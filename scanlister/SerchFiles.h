// Scanlister.dll: lists the month book files of a folder for the tool's search.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/CStringArray.h"

#define SCANLISTER_API __attribute__((visibility("default")))

class SCANLISTER_API CSerchFiles {
public:
    // Lists the folder at path (Windows form, a closing backslash allowed) once,
    // at construction: its regular files named money<yyyy>_<mm>.dat for a month
    // that exists (ParseMonthBookFileName), by name, so in date order. The flags are reserved: every value
    // lists the same.
    CSerchFiles(const char* path, unsigned flags);
    virtual ~CSerchFiles();
    CSerchFiles(const CSerchFiles&) = delete;
    CSerchFiles& operator=(const CSerchFiles&) = delete;

    // The names, relative to the folder; owned by this object. None begins with
    // "*" (the mark of an entry that is no file to read), as no file name here does.
    CStringArray* gFc_GetListFiles();

private:
    CStringArray m_files;
};
