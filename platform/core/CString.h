// CString: the class toolkit's string, a Shift-JIS (code page 932) byte string as in the
// toolkit's multi-byte build. Searching, replacing, trimming and case changes step whole
// characters, so they never match or change the second byte of a two-byte character (the
// second byte of ソ and of 表 is 0x5C, a backslash). A lead byte at the very end, or before a
// zero byte, counts as a character of its own.
//
// Indices and counts out of range are clamped to the text; nothing reads or writes outside it.
#pragma once

#include <compare>
#include <cstdarg>
#include <string>

#include "platform/core/WinTypes.h"

class CString {
public:
    CString() = default;
    CString(const char* psz); // a null pointer gives an empty string
    // Exactly nLength bytes from pch, zero bytes included; a negative length gives an empty string.
    CString(const char* pch, int nLength);
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    ~CString() = default;

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char* psz);
    CString& operator=(char ch);

    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    // Outside the text GetAt gives 0 and SetAt does nothing.
    char GetAt(int nIndex) const;
    void SetAt(int nIndex, char ch);
    char operator[](int nIndex) const { return GetAt(nIndex); }

    // Always zero-terminated, never null.
    operator const char*() const { return m_str.c_str(); }
    const char* GetString() const { return m_str.c_str(); }

    // A writable buffer of at least nMinBufLength bytes plus a terminating zero, holding the
    // current text; bytes beyond the text are zero. Until ReleaseBuffer sets the length,
    // GetLength counts the whole buffer.
    char* GetBuffer(int nMinBufLength);
    // A writable buffer of exactly nNewLength bytes plus a terminating zero; the text is cut
    // or padded with zero bytes to that length.
    char* GetBufferSetLength(int nNewLength);
    // Ends writing to the buffer: the new length is nNewLength, or with -1 the length up to
    // the first zero byte; never more than the buffer.
    void ReleaseBuffer(int nNewLength = -1);

    // printf-style formatting, of any length. A null or failing format gives an empty text.
    // The arguments may point into this string.
    void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* fmt, va_list args) __attribute__((format(printf, 2, 0)));
    void AppendFormatV(const char* fmt, va_list args) __attribute__((format(printf, 2, 0)));

    CString& operator+=(const CString& str);
    CString& operator+=(const char* psz);
    CString& operator+=(char ch);

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);

    // Byte order, as strcmp; a null pointer compares as an empty text. Results are -1, 0 or 1.
    int Compare(const char* psz) const;

    // These also give the mirrored and the remaining comparisons with const char*.
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) {
        return a.m_str <=> b.m_str;
    }
    friend std::strong_ordering operator<=>(const CString& a, const char* b) { return a.Compare(b) <=> 0; }

    // Substrings by byte index and count, clamped to the text.
    CString Left(int nCount) const;
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Right(int nCount) const;

    // Without an argument TrimLeft trims white space; with a set, every character (one
    // or two bytes) that occurs in the set.
    CString& TrimLeft();
    CString& TrimLeft(const char* pszTargets);
    CString& TrimRight(const char* pszTargets);
    CString& Trim(const char* pszTargets);

    // The byte index of the last single-byte character ch, or -1.
    int ReverseFind(char ch) const;

    // These return the number of characters replaced or removed.
    int Replace(char chOld, char chNew);
    int Remove(char ch);

private:
    std::size_t NextChar(std::size_t i) const;
    template <class Pred> CString& TrimLeftWhile(Pred pred);
    template <class Pred> CString& TrimRightWhile(Pred pred);

    std::string m_str;
};
