// CWnd and message maps: the toolkit's window object, one per window handle,
// whose messages go through the message maps of its class and its bases.
#pragma once

#include "platform/controls/ButtonControls.h" // the notification codes the maps name
#include "platform/controls/EditControl.h"
#include "platform/controls/ListControls.h"
#include "platform/core/CString.h"
#include "platform/toolkit/Geometry.h"
#include "platform/window/Window.h"

#include <type_traits>

class CWnd;
class CDC;
class CFont;
class CScrollBar;

#define afx_msg
#define PASCAL

// One entry of a message map: a window message, or WM_COMMAND with a
// notification code and a control id. pfn decodes the parameters, calls the
// handler and stores its result; it answers false to let the message go on.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    bool (*pfn)(CWnd* self, WPARAM wParam, LPARAM lParam, LRESULT* result);
    UINT nLastID = 0; // a range of controls, nID to nLastID (ON_CONTROL_RANGE); 0: nID alone
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// All WM_CTLCOLOR* messages come to the one OnCtlColor handler, as in the toolkit.
#define WM_CTLCOLOR 0x0019
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();                                                     \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                                      \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                                                 \
        using ThisClass = theClass;                                                                          \
        using TheBaseClass = baseClass;                                                                      \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                                    \
    { 0, 0, 0, nullptr }                                                                                     \
    }                                                                                                        \
    ;                                                                                                        \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};            \
    return &messageMap;                                                                                      \
    }

// Entry helpers. Each lambda runs with the class's access to its handlers.
#define AFX_MSG_ENTRY(message, code, id, body)                                                               \
    {static_cast<UINT>(message), static_cast<UINT>(code), static_cast<UINT>(id),                             \
     [](CWnd* self_, WPARAM wParam_, LPARAM lParam_, LRESULT* result_) -> bool {                             \
         (void)wParam_;                                                                                      \
         (void)lParam_;                                                                                      \
         (void)result_;                                                                                      \
         auto* self = static_cast<ThisClass*>(self_);                                                        \
         body;                                                                                               \
         return true;                                                                                        \
     }},

#define ON_WM_CLOSE() AFX_MSG_ENTRY(WM_CLOSE, 0, 0, self->OnClose())
#define ON_WM_DESTROY() AFX_MSG_ENTRY(WM_DESTROY, 0, 0, self->OnDestroy())
#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, 0, 0, self->OnPaint())
#define ON_WM_CTLCOLOR()                                                                                     \
    AFX_MSG_ENTRY(WM_CTLCOLOR, 0, 0,                                                                         \
                  *result_ = reinterpret_cast<LRESULT>(static_cast<HBRUSH>(self->OnCtlColor(                 \
                      CDC::FromHandle(reinterpret_cast<HDC>(wParam_)),                                       \
                      CWnd::FromHandle(reinterpret_cast<HWND>(lParam_)), CWnd::CurrentCtlColorType()))))
#define ON_WM_LBUTTONDOWN()                                                                                  \
    AFX_MSG_ENTRY(WM_LBUTTONDOWN, 0, 0, self->OnLButtonDown(static_cast<UINT>(wParam_), CPoint(lParam_)))
#define ON_WM_LBUTTONDBLCLK()                                                                                \
    AFX_MSG_ENTRY(WM_LBUTTONDBLCLK, 0, 0, self->OnLButtonDblClk(static_cast<UINT>(wParam_), CPoint(lParam_)))
#define ON_WM_RBUTTONDOWN()                                                                                  \
    AFX_MSG_ENTRY(WM_RBUTTONDOWN, 0, 0, self->OnRButtonDown(static_cast<UINT>(wParam_), CPoint(lParam_)))
#define ON_WM_HSCROLL()                                                                                      \
    AFX_MSG_ENTRY(                                                                                           \
        WM_HSCROLL, 0, 0,                                                                                    \
        self->OnHScroll(LOWORD(wParam_), HIWORD(wParam_),                                                    \
                        reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(lParam_)))))
#define ON_WM_KILLFOCUS()                                                                                    \
    AFX_MSG_ENTRY(WM_KILLFOCUS, 0, 0, self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam_))))
#define ON_MESSAGE(message, memberFxn)                                                                       \
    AFX_MSG_ENTRY(message, 0, 0, *result_ = self->memberFxn(wParam_, lParam_))
#define ON_COMMAND(id, memberFxn) AFX_MSG_ENTRY(WM_COMMAND, 0, id, self->memberFxn())
#define ON_CONTROL(code, id, memberFxn) AFX_MSG_ENTRY(WM_COMMAND, code, id, self->memberFxn())
// One handler for the notification from any control numbered firstId to lastId; it gets the number.
#define ON_CONTROL_RANGE(code, firstId, lastId, memberFxn)                                                   \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(firstId),                                        \
     [](CWnd* self_, WPARAM wParam_, LPARAM, LRESULT*) -> bool {                                             \
         static_cast<ThisClass*>(self_)->memberFxn(LOWORD(wParam_));                                         \
         return true;                                                                                        \
     },                                                                                                      \
     static_cast<UINT>(lastId)},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)

using LPINT = int*;
struct DRAWITEMSTRUCT;
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// The root of the toolkit's objects.
class CObject {
public:
    virtual ~CObject() = default;
};

class CCmdTarget : public CObject {};

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;

    // The window object for a handle: the permanent one attached to it, or a
    // temporary one that lives until the current message is handled.
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd);
    BOOL Attach(HWND hwnd);
    HWND Detach();
    // Attaches and routes the window's messages through this object's maps.
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                          int width, int height, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
    virtual BOOL DestroyWindow();

    // Messages
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A message the parent did not handle and hands back to the control (WM_DRAWITEM).
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual void PostNcDestroy() {}
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // While OnCtlColor runs: which WM_CTLCOLOR* asked (CTLCOLOR_*).
    static UINT CurrentCtlColorType();

    // Relations
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    CWnd* SetFocus();
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }

    // Text
    void SetWindowText(LPCSTR text) { ::SetWindowText(m_hWnd, text); }
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }

    // Geometry and state
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) {
        ::MoveWindow(m_hWnd, x, y, width, height, repaint);
    }
    void ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
    BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const {
        return ::GetWindowPlacement(m_hWnd, placement);
    }
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)); }

    // Painting
    void SetFont(CFont* font, BOOL redraw = TRUE);
    HICON SetIcon(HICON icon, BOOL big);

    // Scroll bars of a scroll-bar control (nBar SB_CTL) or of the window
    BOOL SetScrollInfo(int bar, LPVOID info, BOOL redraw = TRUE);
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
    int GetScrollPos(int bar) const;
    void GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const;

    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = 0);

    // The procedure every toolkit window runs.
    static LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // A map names its own handlers; the colour one may pass the message on to this default.
    afx_msg HBRUSH OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
    // The current message, handed to DefWindowProc.
    LRESULT Default();

    WNDPROC m_pfnSuper = nullptr; // the procedure the window had before it was subclassed

private:
    friend class CDialog;
    // The creation hook CreateEx and CDialog::Create set: attaches the object that
    // context points to to the first window made meanwhile, before its first message.
    static void AttachCreatedWindow(HWND hwnd, void* context);
};
