#include "platform/core/CStringArray.h"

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
