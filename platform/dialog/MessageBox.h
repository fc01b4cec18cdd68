// Message boxes: a modal dialog with an icon, a text and a row of buttons, in
// the classic Windows look. Texts are Shift-JIS.
#pragma once

#include "platform/controls/ButtonControls.h" // the results: IDOK, IDCANCEL, IDYES ...
#include "platform/core/WinTypes.h"

// Buttons
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_TYPEMASK 0x0000000FL

// Icons
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0L

// The default button
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFMASK 0x00000F00L

// Modality and placement
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L

// Modal to owner, or when owner is null to the calling thread's active window
// (its own, even while another thread's window is in front): the owner is disabled
// while the box is up and the box stays above it; centred on it (or on the screen).
// Returns the number of the button chosen: Return chooses the default button,
// Escape and the close box Cancel (OK when OK is the only button; nothing when
// there is no Cancel). The thread's quit message ends the box as Cancel, or No
// where there is no Cancel, or OK on a box with OK alone, and stays for the
// thread's own loop. 0 if the box cannot be made.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags);
