// Windows, message queues, focus and input the Windows way. Every thread that
// creates a window gets a queue; a window belongs to the thread that created it
// and its procedure runs on that thread only.
#pragma once

#include "platform/core/Kernel.h"
#include "platform/window/Messages.h"

// Classes and windows
BOOL RegisterClass(const WNDCLASS* wc);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc);
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
int GetClassName(HWND hwnd, LPSTR buffer, int size);

// Relations
HWND GetParent(HWND hwnd); // the parent of a child, the owner of a popup
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetAncestorTopLevel(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
HWND FindWindow(LPCSTR className, LPCSTR windowName); // top-level windows; null matches any
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);

// Text
BOOL SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPSTR buffer, int size);
int GetWindowTextLength(HWND hwnd);

// Geometry, in screen (desktop) coordinates unless said
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
HWND WindowFromPoint(POINT point);
int GetSystemMetrics(int index);

// State
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);

// Activation, focus, capture
BOOL SetForegroundWindow(HWND hwnd);
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
// What one thread's windows have of activation and focus. The desktop has one
// active window; a thread whose windows are behind it still has its own, as on
// Windows: the one of its top-level windows that was last in front.
struct GUITHREADINFO {
    DWORD cbSize;
    DWORD flags;
    HWND hwndActive; // the active window, or else the thread's frontmost top-level window that can be
    HWND hwndFocus;  // the focus, when it is in a window of the thread
    HWND hwndCapture;
};
BOOL GetGUIThreadInfo(DWORD threadId, GUITHREADINFO* info);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
SHORT GetKeyState(int virtualKey);
BOOL GetCursorPos(POINT* point);
UINT GetDoubleClickTime();

// Messages
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Inside a message another thread sent: the sender has its result now and runs
// on, while this thread goes on handling the message (to show a box, say). FALSE
// when no such message waits for its reply.
BOOL ReplyMessage(LRESULT result);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
void PostQuitMessage(int exitCode);
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// Painting
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
HDC GetDC(HWND hwnd); // the client area
int ReleaseDC(HWND hwnd, HDC hdc);

// Rectangles
BOOL IsRectEmpty(const RECT* rect);
BOOL PtInRect(const RECT* rect, POINT point);
BOOL OffsetRect(RECT* rect, int dx, int dy);
BOOL InflateRect(RECT* rect, int dx, int dy);
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);
BOOL EqualRect(const RECT* a, const RECT* b);

namespace platform {

// Called on the creating thread for every new window before it receives its
// first message, while this thread's hook is set: how the toolkit attaches its
// window objects (the toolkit's creation hook).
using CreateHook = void (*)(HWND hwnd, void* context);
void SetThreadCreateHook(CreateHook hook, void* context);

// Makes control the focus that the top-level window topLevel gets when it is next
// activated, as if control had held the focus when topLevel last lost activation.
// The dialog manager uses it for a dialog that is set up while still hidden: the
// control chosen by its set-up gets the focus when the dialog is first shown,
// without activating the hidden dialog now.
void SetFocusOnActivation(HWND topLevel, HWND control);

} // namespace platform
