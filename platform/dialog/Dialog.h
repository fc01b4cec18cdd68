// The dialog manager the Windows way: dialogs made from templates laid out in
// dialog units of their font, modeless and modal, the default dialog procedure
// of the class "#32770", keyboard navigation (Tab, Return, Escape, arrows) and
// the helpers that address a dialog's controls by their numbers.
#pragma once

#include "platform/dialog/MessageBox.h"
#include "platform/module/DialogTemplate.h"
#include "platform/window/Window.h"

// A dialog procedure answers TRUE for a message it handled (its result, where
// one is wanted, in DWLP_MSGRESULT) and FALSE to leave it to the dialog manager.
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

// Modeless: the dialog exists, and shows if its template says WS_VISIBLE, when
// these return. A null procedure leaves every message to the dialog manager.
HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND parent,
                               DLGPROC proc, LPARAM initParam);

// Modal: the owner (the top-level window of parent) is disabled while the dialog
// runs; the result is what EndDialog was given, -1 when the dialog could not be
// made or went without EndDialog.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND parent,
                               DLGPROC proc, LPARAM initParam);

// Marks the dialog as ended with its result and hides it. A modal loop ends
// before its next message. A dialog whose owner is disabled by someone else's
// modal loop stays visible until that loop, having enabled the owner, takes it
// away, so that activation returns to the owner.
BOOL EndDialog(HWND dialog, INT_PTR result);

// The window procedure of the class "#32770": calls the dialog procedure, then
// does the default processing for what it left.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

namespace platform {
// The class "#32770" as the platform registers it with the controls' classes.
extern const WNDCLASS kDialogClass;
} // namespace platform

// Handles msg when it is for the dialog or one of its controls: the dialog keys
// are acted on, everything else is translated and dispatched. FALSE for messages
// of other windows, which the caller then dispatches itself.
BOOL IsDialogMessage(HWND dialog, MSG* msg);

// Visible, enabled WS_TABSTOP controls in tab (creation) order, wrapping round;
// from a null control, the first (or with previous the last) one.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next visible, enabled control of control's group (WS_GROUP starts one), wrapping.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// Dialog units to pixels with the dialog's base units.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The base units of the system font: MAKELONG(x, y).
LONG GetDialogBaseUnits();

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
