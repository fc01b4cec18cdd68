// The toolkit's control objects: thin members over the controls' messages, plus
// the bitmap button and the tooltip control.
#pragma once

#include "platform/toolkit/Gdi.h"
#include "platform/toolkit/Wnd.h"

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
