// The toolkit's control objects: thin members over the controls' messages, plus
// the bitmap button and the tooltip control.
#pragma once

#include "platform/toolkit/Gdi.h"
#include "platform/toolkit/Wnd.h"

#include <vector>

class CStatic : public CWnd {
public:
    HICON SetIcon(HICON icon);
};

class CButton : public CWnd {
public:
    int GetCheck() const;
    void SetCheck(int check);
    UINT GetState() const;
    void SetState(BOOL highlight);
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
    // Owner-drawn buttons draw themselves when the parent leaves WM_DRAWITEM to them.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CEdit : public CWnd {
public:
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    DWORD GetSel() const;
    void GetSel(int& start, int& end) const;
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE);
    void LimitText(int bytes = 0);
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    int LineFromChar(int index = -1) const;
};

class CComboBox : public CWnd {
public:
    int AddString(LPCSTR text);
    int InsertString(int index, LPCSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetLBText(int index, LPSTR text) const;
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;
    int FindStringExact(int startAfter, LPCSTR text) const;
    int SelectString(int startAfter, LPCSTR text);
    BOOL LimitText(int bytes);
    void ShowDropDown(BOOL show = TRUE);
};

class CListBox : public CWnd {
public:
    int AddString(LPCSTR text);
    int InsertString(int index, LPCSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetText(int index, LPSTR text) const;
    void GetText(int index, CString& text) const;
    int GetTextLen(int index) const;
    int FindStringExact(int startAfter, LPCSTR text) const;
};

class CScrollBar : public CWnd {
public:
    BOOL SetScrollInfo(LPVOID info, BOOL redraw = TRUE) {
        return CWnd::SetScrollInfo(2 /* SB_CTL */, info, redraw);
    }
    BOOL GetScrollInfo(LPVOID info, UINT mask = 0x17) { return CWnd::GetScrollInfo(2, info, mask); }
    int SetScrollPos(int pos, BOOL redraw = TRUE) { return CWnd::SetScrollPos(2, pos, redraw); }
    int GetScrollPos() const { return CWnd::GetScrollPos(2); }
    void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE) {
        CWnd::SetScrollRange(2, minPos, maxPos, redraw);
    }
    void GetScrollRange(LPINT minPos, LPINT maxPos) const { CWnd::GetScrollRange(2, minPos, maxPos); }
};

// An owner-drawn push button showing one of four bitmaps by its state: normal,
// pressed, focused, disabled.
class CBitmapButton : public CButton {
public:
    CBitmapButton() = default;
    // Loads the bitmaps from the given module (null: the program).
    BOOL LoadBitmaps(HINSTANCE module, LPCSTR normal, LPCSTR selected = nullptr, LPCSTR focus = nullptr,
                     LPCSTR disabled = nullptr);
    // Takes over the parent's control with that id and loads the four bitmaps named
    // after its text plus "U", "D", "F" and "X", from the module of the parent's
    // class; sizes the control to the normal bitmap.
    BOOL AutoLoad(UINT id, CWnd* parent);
    void SizeToContent();
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

    CBitmap m_bitmap;
    CBitmap m_bitmapSel;
    CBitmap m_bitmapFocus;
    CBitmap m_bitmapDisabled;
};

class CToolTipCtrl : public CWnd {
public:
    BOOL Create(CWnd* parent, DWORD style = 0);
    BOOL AddTool(CWnd* wnd, LPCSTR text, LPCRECT rectTool = nullptr, UINT_PTR toolId = 0);
    int SetMaxTipWidth(int width);
    void RelayEvent(LPMSG msg);
    void Activate(BOOL activate);
    void Pop();
};

// Finds the files of a folder that match a wildcard ("*", "?"), in name order.
class CFileFind {
public:
    CFileFind() = default;
    virtual ~CFileFind() = default;
    // FALSE when nothing matches. Windows paths are accepted.
    virtual BOOL FindFile(LPCSTR pattern = nullptr, DWORD flags = 0);
    // Steps to the next match; FALSE when the match it steps to is the last one
    // (so the loop "while (more) { more = FindNextFile(); ... }" sees every file).
    virtual BOOL FindNextFile();
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const; // the name without its extension
    virtual CString GetFilePath() const;  // the folder as given, a backslash, the name
    virtual BOOL IsDirectory() const;
    virtual BOOL IsDots() const;
    void Close();

private:
    CString m_folder;
    std::vector<CString> m_names;
    std::vector<bool> m_directories;
    int m_next = 0;     // the match FindNextFile steps to
    int m_current = -1; // the match the getters describe
};
