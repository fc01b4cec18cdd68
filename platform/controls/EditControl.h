// The EDIT window class: single-line and multi-line text fields over a Shift-JIS
// byte string, with the Windows styles, messages and notifications below. The
// class is registered with the platform's other controls, so CreateWindowEx
// with "EDIT" is all a program needs.
#pragma once

#include "platform/controls/ButtonControls.h" // the WM_GETDLGCODE answers
#include "platform/window/Messages.h"

#define WC_EDIT "EDIT"

// Edit styles
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_OEMCONVERT 0x0400L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L

// Edit messages
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_GETRECT 0x00B2
#define EM_SCROLLCARET 0x00B7
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
#define EM_LINEINDEX 0x00BB
#define EM_LINEFROMCHAR 0x00C9
#define EM_LINELENGTH 0x00C1
#define EM_REPLACESEL 0x00C2
#define EM_GETLINE 0x00C4
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_CANUNDO 0x00C6
#define EM_UNDO 0x00C7
#define EM_SETPASSWORDCHAR 0x00CC
#define EM_EMPTYUNDOBUFFER 0x00CD
#define EM_GETFIRSTVISIBLELINE 0x00CE
#define EM_SETREADONLY 0x00CF
#define EM_GETPASSWORDCHAR 0x00D2
#define EM_SETMARGINS 0x00D3
#define EM_GETMARGINS 0x00D4
#define EM_GETLIMITTEXT 0x00D5
#define EM_POSFROMCHAR 0x00D6
#define EM_CHARFROMPOS 0x00D7
// A balloon below the field, with a text of its caller's, until the field loses
// the focus, EM_HIDEBALLOONTIP, another balloon, or five seconds pass.
#define EM_SHOWBALLOONTIP 0x1503 // lParam: const EDITBALLOONTIP*
#define EM_HIDEBALLOONTIP 0x1504

// Texts in Shift-JIS, as every text crossing the platform.
struct EDITBALLOONTIP {
    DWORD cbStruct;
    LPCSTR pszTitle; // may be null or empty
    LPCSTR pszText;
    INT ttiIcon; // TTI_NONE only: the balloon shows no icon
};
#define TTI_NONE 0

// EM_SETMARGINS
#define EC_LEFTMARGIN 0x0001
#define EC_RIGHTMARGIN 0x0002
#define EC_USEFONTINFO 0xFFFF

// Edit notifications, in the high word of WM_COMMAND's wParam
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602
// The platform's own, which Windows lacks: a typed character that the control's
// code page (Shift-JIS) cannot hold was refused, with a beep. The parent may say
// why (EM_SHOWBALLOONTIP).
#define EN_REFUSEDCHAR 0x0A01
