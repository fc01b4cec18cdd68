// A dialog template as a module carries it: the dialog's caption, font, styles
// and size in dialog units, and its controls. Templates are plain data compiled
// into the module and registered with its other resources.
#pragma once

#include "platform/core/WinTypes.h"

#include <vector>

// Dialog styles
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_3DLOOK 0x04L
#define DS_FIXEDSYS 0x08L
#define DS_NOFAILCREATE 0x10L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_CONTROL 0x400L
#define DS_CENTER 0x800L
#define DS_CENTERMOUSE 0x1000L
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

// The class of dialog windows.
#define WC_DIALOG "#32770"

struct DialogItemTemplate {
    WORD id;
    const char*
        className;    // "BUTTON", "EDIT", "STATIC", "COMBOBOX", "LISTBOX", "SCROLLBAR" or a registered class
    const char* text; // Shift-JIS; for a bitmap button the stem of its bitmaps' names
    DWORD style;      // WS_CHILD is implied
    DWORD exStyle;
    short x, y, cx, cy;                         // dialog units
    std::vector<const char*> initialItems = {}; // combo box and list box entries, in order
};

struct DialogTemplate {
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;   // dialog units
    const char* caption;  // Shift-JIS
    const char* fontName; // Shift-JIS face name, e.g. "ＭＳ Ｐゴシック"
    WORD pointSize;       // at 96 dots per inch
    WORD weight;
    BYTE italic;
    BYTE charset;
    std::vector<DialogItemTemplate> items;
};
