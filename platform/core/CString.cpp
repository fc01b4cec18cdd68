#include "platform/core/CString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/core/Sjis.h"

namespace {

// Bytes taken by the character at i: two for a lead byte followed by a non-zero byte,
// else one.
std::size_t CharSize(std::string_view s, std::size_t i) {
    return IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.size() && s[i + 1] != '\0' ? 2 : 1;
}

std::string_view CharAt(std::string_view s, std::size_t i) {
    return s.substr(i, CharSize(s, i));
}

std::string_view View(const char* psz) {
    return psz ? std::string_view(psz) : std::string_view();
}

// Whether the character c (one or two bytes) is one of the characters of set.
bool SetHolds(std::string_view set, std::string_view c) {
    for (std::size_t i = 0; i < set.size(); i += CharSize(set, i)) {
        if (CharAt(set, i) == c) return true;
    }
    return false;
}

// White space as isspace has it in the C locale: blank, tab, line feed, vertical tab,
// form feed, carriage return.
bool IsSpace(std::string_view c) {
    return c.size() == 1 && (c[0] == ' ' || (c[0] >= '\t' && c[0] <= '\r'));
}

std::string FormatToString(const char* fmt, va_list args) {
    if (!fmt) return {};
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, measure);
    va_end(measure);
    if (length <= 0) return {};
    std::string out(static_cast<std::size_t>(length), '\0');
    // Writes the terminating zero over the string's own terminator.
    std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    return out;
}

std::size_t Clamp(int n, std::size_t limit) {
    return n <= 0 ? 0 : std::min(static_cast<std::size_t>(n), limit);
}

} // namespace

CString::CString(const char* psz) : m_str(View(psz)) {}

CString::CString(const char* pch, int nLength) {
    if (pch && nLength > 0) m_str.assign(pch, static_cast<std::size_t>(nLength));
}

CString& CString::operator=(const char* psz) {
    m_str.assign(View(psz));
    return *this;
}

CString& CString::operator=(char ch) {
    m_str.assign(1, ch);
    return *this;
}

char CString::GetAt(int nIndex) const {
    return nIndex >= 0 && static_cast<std::size_t>(nIndex) < m_str.size() ? m_str[nIndex] : '\0';
}

void CString::SetAt(int nIndex, char ch) {
    if (nIndex >= 0 && static_cast<std::size_t>(nIndex) < m_str.size()) m_str[nIndex] = ch;
}

char* CString::GetBuffer(int nMinBufLength) {
    if (nMinBufLength > GetLength()) m_str.resize(static_cast<std::size_t>(nMinBufLength), '\0');
    return m_str.data();
}

char* CString::GetBufferSetLength(int nNewLength) {
    m_str.resize(static_cast<std::size_t>(std::max(nNewLength, 0)), '\0');
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength) {
    const std::size_t length =
        nNewLength < 0 ? ::strnlen(m_str.data(), m_str.size()) : Clamp(nNewLength, m_str.size());
    m_str.resize(length);
}

void CString::Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    FormatV(fmt, args);
    va_end(args);
}

void CString::AppendFormat(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    AppendFormatV(fmt, args);
    va_end(args);
}

void CString::FormatV(const char* fmt, va_list args) {
    m_str = FormatToString(fmt, args);
}

void CString::AppendFormatV(const char* fmt, va_list args) {
    m_str += FormatToString(fmt, args);
}

CString& CString::operator+=(const CString& str) {
    m_str += str.m_str;
    return *this;
}

CString& CString::operator+=(const char* psz) {
    m_str += View(psz);
    return *this;
}

CString& CString::operator+=(char ch) {
    m_str += ch;
    return *this;
}

CString operator+(const CString& a, const CString& b) {
    CString out(a);
    return out += b;
}

CString operator+(const CString& a, const char* b) {
    CString out(a);
    return out += b;
}

CString operator+(const char* a, const CString& b) {
    CString out(a);
    return out += b;
}

CString operator+(const CString& a, char b) {
    CString out(a);
    return out += b;
}

CString operator+(char a, const CString& b) {
    CString out;
    out += a;
    return out += b;
}

int CString::Compare(const char* psz) const {
    const int order = std::string_view(m_str).compare(View(psz));
    return (order > 0) - (order < 0);
}

CString CString::Left(int nCount) const {
    return CString(m_str.data(), static_cast<int>(Clamp(nCount, m_str.size())));
}

CString CString::Mid(int nFirst) const {
    return Mid(nFirst, GetLength());
}

CString CString::Mid(int nFirst, int nCount) const {
    const std::size_t first = Clamp(nFirst, m_str.size());
    return CString(m_str.data() + first, static_cast<int>(Clamp(nCount, m_str.size() - first)));
}

CString CString::Right(int nCount) const {
    const std::size_t count = Clamp(nCount, m_str.size());
    return CString(m_str.data() + m_str.size() - count, static_cast<int>(count));
}

std::size_t CString::NextChar(std::size_t i) const {
    return i + CharSize(m_str, i);
}

template <class Pred> CString& CString::TrimLeftWhile(Pred pred) {
    std::size_t i = 0;
    while (i < m_str.size() && pred(CharAt(m_str, i))) i = NextChar(i);
    m_str.erase(0, i);
    return *this;
}

template <class Pred> CString& CString::TrimRightWhile(Pred pred) {
    // Character boundaries are only known from the start, so walk forward and remember
    // where the last character to keep ends.
    std::size_t keep = 0;
    for (std::size_t i = 0; i < m_str.size(); i = NextChar(i)) {
        if (!pred(CharAt(m_str, i))) keep = NextChar(i);
    }
    m_str.resize(keep);
    return *this;
}

CString& CString::TrimLeft() {
    return TrimLeftWhile(IsSpace);
}

CString& CString::TrimLeft(const char* pszTargets) {
    const std::string_view set = View(pszTargets);
    return TrimLeftWhile([set](std::string_view c) { return SetHolds(set, c); });
}

CString& CString::TrimRight(const char* pszTargets) {
    const std::string_view set = View(pszTargets);
    return TrimRightWhile([set](std::string_view c) { return SetHolds(set, c); });
}

CString& CString::Trim(const char* pszTargets) {
    return TrimRight(pszTargets).TrimLeft(pszTargets);
}

int CString::ReverseFind(char ch) const {
    int found = -1;
    for (std::size_t i = 0; i < m_str.size(); i = NextChar(i)) {
        if (CharSize(m_str, i) == 1 && m_str[i] == ch) found = static_cast<int>(i);
    }
    return found;
}

int CString::Replace(char chOld, char chNew) {
    // Boundaries are taken from the text as it was, whatever chNew is.
    int count = 0;
    std::size_t i = 0;
    while (i < m_str.size()) {
        const std::size_t next = NextChar(i);
        if (next == i + 1 && m_str[i] == chOld) {
            m_str[i] = chNew;
            ++count;
        }
        i = next;
    }
    return count;
}

int CString::Remove(char ch) {
    std::string out;
    out.reserve(m_str.size());
    int count = 0;
    for (std::size_t i = 0; i < m_str.size(); i = NextChar(i)) {
        const std::string_view c = CharAt(m_str, i);
        if (c.size() == 1 && c[0] == ch) {
            ++count;
        } else {
            out += c;
        }
    }
    m_str = std::move(out);
    return count;
}
