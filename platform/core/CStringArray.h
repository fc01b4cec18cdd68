// CStringArray: the class toolkit's growable array of CString.
//
// An index outside the array never touches memory outside it: GetAt and the const
// operator[] give an empty string, SetAt does nothing, and ElementAt and the non-const
// operator[] give a scratch string whose changes are lost. RemoveAt clamps its range.
#pragma once

#include <vector>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

class CStringArray {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_items.empty(); }
    // New elements are empty; a negative size empties the array. nGrowBy is accepted for
    // the toolkit's signature; the storage grows geometrically anyway.
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);

    CString GetAt(INT_PTR nIndex) const;
    void SetAt(INT_PTR nIndex, const char* newElement);
    CString& ElementAt(INT_PTR nIndex);
    const CString& operator[](INT_PTR nIndex) const;
    CString& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }

    // These return the index of the new element.
    INT_PTR Add(const char* newElement);
    INT_PTR Add(const CString& newElement);
    // nCount copies at nIndex; an index past the end first grows the array with empty
    // strings up to it, and a negative index counts as 0.
    void InsertAt(INT_PTR nIndex, const char* newElement, INT_PTR nCount = 1);
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1);
    void RemoveAll() { m_items.clear(); }

    // Appends a copy of src (which may be this array); returns the index of its first element here.
    INT_PTR Append(const CStringArray& src);
    void Copy(const CStringArray& src);

private:
    bool InRange(INT_PTR nIndex) const { return nIndex >= 0 && nIndex < GetSize(); }

    std::vector<CString> m_items;
};
