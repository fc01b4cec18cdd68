#include "platform/toolkit/Controls.h"

#include "platform/controls/ButtonControls.h"
#include "platform/controls/EditControl.h"
#include "platform/controls/ListControls.h"
#include "platform/module/Module.h"

BOOL CButton::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
    if (message != WM_DRAWITEM) return FALSE;
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (result) *result = TRUE;
    return TRUE;
}

void CEdit::SetSel(int start, int end, BOOL noScroll) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    if (!noScroll) SendMessage(EM_SCROLLCARET);
}

BOOL CEdit::ShowBalloonTip(LPCSTR title, LPCSTR text, INT icon) {
    const EDITBALLOONTIP tip{sizeof tip, title, text, icon};
    return static_cast<BOOL>(SendMessage(EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip)));
}

BOOL CEdit::SetReadOnly(BOOL readOnly) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly));
}

int CComboBox::GetCurSel() const {
    return static_cast<int>(SendMessage(CB_GETCURSEL));
}
int CComboBox::SetCurSel(int index) {
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)));
}

// ---------------------------------------------------------------------------
// Bitmap buttons

BOOL CBitmapButton::LoadBitmaps(HINSTANCE module, LPCSTR normal, LPCSTR selected, LPCSTR focus,
                                LPCSTR disabled) {
    m_bitmap.DeleteObject();
    m_bitmapSel.DeleteObject();
    m_bitmapFocus.DeleteObject();
    m_bitmapDisabled.DeleteObject();
    if (!m_bitmap.Attach(::LoadBitmap(module, normal))) return FALSE;
    if (selected) m_bitmapSel.Attach(::LoadBitmap(module, selected));
    if (focus) m_bitmapFocus.Attach(::LoadBitmap(module, focus));
    if (disabled) m_bitmapDisabled.Attach(::LoadBitmap(module, disabled));
    return TRUE;
}

BOOL CBitmapButton::AutoLoad(UINT id, CWnd* parent) {
    if (!parent || !SubclassDlgItem(id, parent)) return FALSE;
    CString stem;
    GetWindowText(stem);
    // The parent's class lives where its virtual table is: its module holds the pictures.
    const HINSTANCE module = platform::ModuleOfAddress(*reinterpret_cast<void* const*>(parent));
    if (!LoadBitmaps(module, stem + "U", stem + "D", stem + "F", stem + "X")) return FALSE;
    SizeToContent();
    return TRUE;
}

void CBitmapButton::SizeToContent() {
    BITMAP bm{};
    if (!m_bitmap.m_hObject || !m_bitmap.GetBitmap(&bm)) return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, bm.bmWidth, bm.bmHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    CBitmap* picture = &m_bitmap;
    if ((dis->itemState & ODS_SELECTED) && m_bitmapSel.m_hObject) {
        picture = &m_bitmapSel;
    } else if ((dis->itemState & ODS_FOCUS) && m_bitmapFocus.m_hObject) {
        picture = &m_bitmapFocus;
    } else if ((dis->itemState & ODS_DISABLED) && m_bitmapDisabled.m_hObject) {
        picture = &m_bitmapDisabled;
    }
    HDC memory = ::CreateCompatibleDC(dis->hDC);
    HGDIOBJ old = ::SelectObject(memory, picture->m_hObject);
    const RECT& r = dis->rcItem;
    ::BitBlt(dis->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}

// ---------------------------------------------------------------------------
// Tooltips

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, 0, 0, 0, 0,
                    parent ? parent->m_hWnd : nullptr, nullptr);
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCSTR text, LPCRECT rectTool, UINT_PTR toolId) {
    if (!wnd) return FALSE;
    TOOLINFO info{};
    info.cbSize = sizeof info;
    info.uFlags = rectTool ? 0 : TTF_IDISHWND;
    info.hwnd = rectTool ? wnd->m_hWnd : ::GetParent(wnd->m_hWnd);
    info.uId = rectTool ? toolId : reinterpret_cast<UINT_PTR>(wnd->m_hWnd);
    if (rectTool) info.rect = *rectTool;
    info.lpszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
}

int CToolTipCtrl::SetMaxTipWidth(int width) {
    return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width));
}
void CToolTipCtrl::RelayEvent(LPMSG msg) {
    SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
}
