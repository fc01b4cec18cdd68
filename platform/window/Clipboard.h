// The clipboard the Windows way, one for the whole process and safe from any
// thread, with the movable global memory blocks its data travels in. The
// display keeps it in step with the desktop's clipboard through the listener.
#pragma once

#include "platform/core/WinTypes.h"

#include <string>

using SIZE_T = ULONG_PTR;
using HGLOBAL = HANDLE;

// Clipboard formats
#define CF_TEXT 1
#define CF_OEMTEXT 7

// GlobalAlloc
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// A block is always zeroed. A fixed block's handle is its address; a movable
// one is reached through GlobalLock. Calls with a handle they do not know fail.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);  // TRUE while the block stays locked
HGLOBAL GlobalFree(HGLOBAL memory); // null when freed, else the handle
SIZE_T GlobalSize(HGLOBAL memory);  // 0 for an unknown handle

// One window at a time opens the clipboard; the data handed to SetClipboardData
// belongs to the clipboard from then on, and GetClipboardData's answer stays
// valid until the clipboard is emptied or the opener closes it.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);

namespace platform {

// The CF_TEXT text, up to its first zero byte (Shift-JIS); empty when there is none.
std::string GetClipboardText();
// Replaces the whole clipboard with this text, whoever has it open.
void SetClipboardText(const std::string& sjis);
// Called, on the thread that made it, after every change of the CF_TEXT text
// (when the clipboard is closed, or at once for SetClipboardText); null removes it.
using ClipboardListener = void (*)(const std::string& sjis);
void SetClipboardListener(ClipboardListener listener);

} // namespace platform
