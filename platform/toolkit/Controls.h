// The toolkit's control objects: thin members over the controls' messages, plus
// the bitmap button and the tooltip control.
#pragma once

#include "platform/toolkit/Gdi.h"
#include "platform/toolkit/Wnd.h"

#include <vector>

class CStatic : public CWnd {};

class CButton : public CWnd {
public:
    // Owner-drawn buttons draw themselves when the parent leaves WM_DRAWITEM to them.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CEdit : public CWnd {
public:
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    // A balloon below the field that says something to the user (EM_SHOWBALLOONTIP).
    BOOL ShowBalloonTip(LPCSTR title, LPCSTR text, INT icon = TTI_NONE);
};

class CComboBox : public CWnd {
public:
    int GetCurSel() const;
    int SetCurSel(int index);
};

// Only named: the control a WM_HSCROLL or WM_VSCROLL comes from.
class CScrollBar : public CWnd {};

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
    virtual BOOL IsDirectory() const;
    void Close();

private:
    std::vector<CString> m_names;
    std::vector<bool> m_directories;
    int m_next = 0;     // the match FindNextFile steps to
    int m_current = -1; // the match the getters describe
};
