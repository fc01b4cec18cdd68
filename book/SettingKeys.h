// The tool's id with the host, and the keys under which the host keeps the
// tool's settings: the window's place and the item names.
#pragma once

#include "book/MonthBook.h"
#include "platform/core/CString.h"

class BookServices;

constexpr int TOOL_ID = 23;

constexpr int KEY_COUNT = 20;
constexpr int KEY_WNDPOSX = 0;
constexpr int KEY_WNDPOSY = 1;
constexpr int KEY_ITEM1 = 2; // "Item1" to "Item16" at 2 to 17

// "WndPosX", "WndPosY", "Item1" .. "Item17", " ": built when the module loads.
extern const CString KeyTable[KEY_COUNT];

// Replaces each of the sixteen names whose stored "Item<n>" text is not empty,
// cut to 31 bytes; the others keep what they hold. The names dialog and whoever
// labels cells with the names the search used read them so.
void ReadItemNameSettings(BookServices& services, ItemNames& names);
