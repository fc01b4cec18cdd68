// The skeleton of the host's own windows: a modeless dialog made from one of the
// host's templates, on the thread that made it. It carries what each of them
// needs alike: the dialog procedure handing messages to the window object, the
// window placed and shown, the status line, the keys taken before the thread's
// loop dispatches them, and the pane that the window paints itself. Its list
// boxes are owner-drawn (LBS_OWNERDRAWFIXED): their lines, like the status line,
// end in "..." where they are cut, and a tip shows a cut line whole (LineTips).
//
// The windows share the host window's thread: its message loop hands each of
// them its keys first (PreTranslate), as a dialog's own loop would.
#pragma once

#include "host/ui/HostResources.h"
#include "host/ui/LineTips.h"
#include "platform/toolkit/Afx.h"

class ModelessWindow {
public:
    ModelessWindow(const ModelessWindow&) = delete;
    ModelessWindow& operator=(const ModelessWindow&) = delete;

    // The window, while it exists.
    HWND Handle() const { return m_hwnd; }
    void Close();
    // Takes the window's keys before anyone else: true when msg was handled.
    bool PreTranslate(MSG& msg);

protected:
    // statusId: the static control that SetStatus writes.
    explicit ModelessWindow(int statusId) : m_statusId(statusId) {}
    // A window still open goes without calling into the object's derived part.
    virtual ~ModelessWindow();

    // Makes the window from its template, not shown yet; false when it could not be made.
    bool MakeWindow(HostDialogId dialog);
    SIZE Size() const;
    // The window's size for a client area of width by height.
    SIZE SizeForClient(int width, int height) const;
    // Moves the window to x, y (kept off the screen's left and top edges) at size, and shows it.
    void ShowAt(int x, int y, SIZE size);
    void ShowCentred(SIZE size);
    // An open window comes to the front, restored first when minimised; false when none is open.
    bool BringForward();
    void SetStatus(const char* sjis);

    // The class kHostPaneClass, registered once: false when it could not be.
    static bool RegisterPane();
    // The pane control id paints through PaintPane from now on.
    void AttachPane(int id);

    // WM_INITDIALOG: TRUE to give the focus to the first control, FALSE when it was set.
    virtual BOOL OnInit() = 0;
    // A dialog procedure's answer: TRUE for handled, FALSE to leave it to the dialog manager.
    virtual INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // A key or other message of the window's, before the dialog manager's keys: true when handled.
    virtual bool OnKey(const MSG&) { return false; }
    // WM_PAINT of an attached pane; it fills the pane all over (its background is not erased).
    virtual void PaintPane(HWND) {}

private:
    static INT_PTR DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT PaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    const int m_statusId;
    HWND m_hwnd = nullptr;
    LineTips m_tips;
};
