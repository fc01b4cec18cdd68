// CStringArray: the class toolkit's growable array of CString.
//
// An index outside the array never touches memory outside it: operator[] gives an
// empty string.
#pragma once

#include <vector>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

class CStringArray {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    const CString& operator[](INT_PTR nIndex) const;

    // These return the index of the new element.
    INT_PTR Add(const char* newElement);
    INT_PTR Add(const CString& newElement);
    void RemoveAll() { m_items.clear(); }

private:
    bool InRange(INT_PTR nIndex) const { return nIndex >= 0 && nIndex < GetSize(); }

    std::vector<CString> m_items;
};
