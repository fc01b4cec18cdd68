#include "platform/core/CStringArray.h"

#include <algorithm>

void CStringArray::SetSize(INT_PTR nNewSize, INT_PTR /*nGrowBy*/) {
    m_items.resize(static_cast<std::size_t>(std::max<INT_PTR>(nNewSize, 0)));
}

CString CStringArray::GetAt(INT_PTR nIndex) const {
    return InRange(nIndex) ? m_items[nIndex] : CString();
}

void CStringArray::SetAt(INT_PTR nIndex, const char* newElement) {
    if (InRange(nIndex)) m_items[nIndex] = newElement;
}

CString& CStringArray::ElementAt(INT_PTR nIndex) {
    if (InRange(nIndex)) return m_items[nIndex];
    thread_local CString scratch;
    scratch.Empty();
    return scratch;
}

const CString& CStringArray::operator[](INT_PTR nIndex) const {
    static const CString empty;
    return InRange(nIndex) ? m_items[nIndex] : empty;
}

INT_PTR CStringArray::Add(const char* newElement) {
    return Add(CString(newElement));
}

INT_PTR CStringArray::Add(const CString& newElement) {
    m_items.push_back(newElement);
    return GetUpperBound();
}

void CStringArray::InsertAt(INT_PTR nIndex, const char* newElement, INT_PTR nCount) {
    if (nCount <= 0) return;
    const CString value(newElement); // before the array moves: it may point into an element
    const std::size_t at = static_cast<std::size_t>(std::max<INT_PTR>(nIndex, 0));
    if (at > m_items.size()) m_items.resize(at);
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::size_t>(nCount),
                   value);
}

void CStringArray::RemoveAt(INT_PTR nIndex, INT_PTR nCount) {
    if (!InRange(nIndex) || nCount <= 0) return;
    const auto first = m_items.begin() + nIndex;
    m_items.erase(first, first + std::min(nCount, GetSize() - nIndex));
}

INT_PTR CStringArray::Append(const CStringArray& src) {
    const INT_PTR first = GetSize();
    if (&src == this) {
        const std::vector<CString> copy(m_items);
        m_items.insert(m_items.end(), copy.begin(), copy.end());
    } else {
        m_items.insert(m_items.end(), src.m_items.begin(), src.m_items.end());
    }
    return first;
}

void CStringArray::Copy(const CStringArray& src) {
    if (&src != this) m_items = src.m_items;
}
