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

char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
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

CString::CString(char ch, int nRepeat) : m_str(static_cast<std::size_t>(std::max(nRepeat, 0)), ch) {}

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
    CString out(a);
    return out += b;
}

int CString::Compare(const char* psz) const {
    const int order = std::string_view(m_str).compare(View(psz));
    return (order > 0) - (order < 0);
}

int CString::CompareNoCase(const char* psz) const {
    const std::string_view a(m_str), b = View(psz);
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const std::string_view ca = CharAt(a, i), cb = CharAt(b, j);
        int order;
        if (ca.size() == 1 && cb.size() == 1) {
            order =
                static_cast<unsigned char>(FoldAscii(ca[0])) - static_cast<unsigned char>(FoldAscii(cb[0]));
        } else {
            order = ca.compare(cb);
        }
        if (order != 0) return (order > 0) - (order < 0);
        i += ca.size();
        j += cb.size();
    }
    return (i < a.size()) - (j < b.size());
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

std::size_t CString::BoundaryAtOrAfter(int nIndex) const {
    std::size_t i = 0;
    while (i < m_str.size() && static_cast<std::ptrdiff_t>(i) < nIndex) i = NextChar(i);
    return i;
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

CString& CString::TrimLeft(char chTarget) {
    return TrimLeftWhile([chTarget](std::string_view c) { return c.size() == 1 && c[0] == chTarget; });
}

CString& CString::TrimLeft(const char* pszTargets) {
    const std::string_view set = View(pszTargets);
    return TrimLeftWhile([set](std::string_view c) { return SetHolds(set, c); });
}

CString& CString::TrimRight() {
    return TrimRightWhile(IsSpace);
}

CString& CString::TrimRight(char chTarget) {
    return TrimRightWhile([chTarget](std::string_view c) { return c.size() == 1 && c[0] == chTarget; });
}

CString& CString::TrimRight(const char* pszTargets) {
    const std::string_view set = View(pszTargets);
    return TrimRightWhile([set](std::string_view c) { return SetHolds(set, c); });
}

CString& CString::Trim() {
    return TrimRight().TrimLeft();
}

CString& CString::Trim(char chTarget) {
    return TrimRight(chTarget).TrimLeft(chTarget);
}

CString& CString::Trim(const char* pszTargets) {
    return TrimRight(pszTargets).TrimLeft(pszTargets);
}

int CString::Find(char ch, int nStart) const {
    for (std::size_t i = BoundaryAtOrAfter(nStart); i < m_str.size(); i = NextChar(i)) {
        if (CharSize(m_str, i) == 1 && m_str[i] == ch) return static_cast<int>(i);
    }
    return -1;
}

// The first match of sub at or after the boundary start that also ends on a boundary.
int CString::FindAt(std::size_t start, const char* sub, std::size_t subLength) const {
    const std::string_view text(m_str), needle(sub, subLength);
    for (std::size_t i = start; i + subLength <= text.size(); i = NextChar(i)) {
        if (text.compare(i, subLength, needle) != 0) continue;
        std::size_t end = i;
        while (end < i + subLength) end = NextChar(end);
        if (end == i + subLength) return static_cast<int>(i);
    }
    return -1;
}

int CString::Find(const char* pszSub, int nStart) const {
    if (!pszSub || nStart > GetLength()) return -1;
    return FindAt(BoundaryAtOrAfter(nStart), pszSub, std::strlen(pszSub));
}

int CString::ReverseFind(char ch) const {
    int found = -1;
    for (std::size_t i = 0; i < m_str.size(); i = NextChar(i)) {
        if (CharSize(m_str, i) == 1 && m_str[i] == ch) found = static_cast<int>(i);
    }
    return found;
}

int CString::FindOneOf(const char* pszCharSet) const {
    const std::string_view set = View(pszCharSet);
    for (std::size_t i = 0; i < m_str.size(); i = NextChar(i)) {
        if (SetHolds(set, CharAt(m_str, i))) return static_cast<int>(i);
    }
    return -1;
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

int CString::Replace(const char* pszOld, const char* pszNew) {
    const std::string_view oldText = View(pszOld);
    if (oldText.empty()) return 0;
    const std::string newText(View(pszNew)); // a copy: it may point into this string
    std::string out;
    int count = 0;
    std::size_t i = 0;
    for (int match; (match = FindAt(i, oldText.data(), oldText.size())) >= 0; ++count) {
        out.append(m_str, i, static_cast<std::size_t>(match) - i);
        out += newText;
        i = static_cast<std::size_t>(match) + oldText.size();
    }
    if (count == 0) return 0;
    out.append(m_str, i);
    m_str = std::move(out);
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

int CString::Insert(int nIndex, char ch) {
    m_str.insert(Clamp(nIndex, m_str.size()), 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, const char* psz) {
    if (psz) m_str.insert(Clamp(nIndex, m_str.size()), std::string(psz));
    return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
    const std::size_t first = Clamp(nIndex, m_str.size());
    m_str.erase(first, Clamp(nCount, m_str.size() - first));
    return GetLength();
}

CString& CString::MakeUpper() {
    for (std::size_t i = 0; i < m_str.size(); i = NextChar(i)) {
        if (CharSize(m_str, i) == 1 && m_str[i] >= 'a' && m_str[i] <= 'z')
            m_str[i] = static_cast<char>(m_str[i] - 'a' + 'A');
    }
    return *this;
}

CString& CString::MakeLower() {
    for (std::size_t i = 0; i < m_str.size(); i = NextChar(i)) {
        if (CharSize(m_str, i) == 1) m_str[i] = FoldAscii(m_str[i]);
    }
    return *this;
}

CString CString::SpanIncluding(const char* pszCharSet) const {
    const std::string_view set = View(pszCharSet);
    std::size_t i = 0;
    while (i < m_str.size() && SetHolds(set, CharAt(m_str, i))) i = NextChar(i);
    return Left(static_cast<int>(i));
}

CString CString::SpanExcluding(const char* pszCharSet) const {
    const std::string_view set = View(pszCharSet);
    std::size_t i = 0;
    while (i < m_str.size() && !SetHolds(set, CharAt(m_str, i))) i = NextChar(i);
    return Left(static_cast<int>(i));
}
