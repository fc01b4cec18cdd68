// Modules and their resources the Windows way. A module (a shared object loaded
// with LoadLibrary, or the program itself) registers its resources when it is
// loaded: dialog templates by number, bitmaps and icons by number or by name.
// A module is found by its file's name, so a renamed copy is not found under
// the old name, and its resources follow it.
#pragma once

#include "platform/core/WinTypes.h"
#include "platform/module/DialogTemplate.h"

#include <map>
#include <string>
#include <vector>

using FARPROC = void (*)();

// A resource named by number is passed as that number in the pointer's place.
inline LPCSTR MAKEINTRESOURCE(int id) {
    return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(id)));
}
inline bool IS_INTRESOURCE(LPCSTR name) {
    return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}

HMODULE LoadLibrary(LPCSTR path);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// The loaded module whose file is named so (the file name alone, case-insensitive);
// null for the program itself.
HMODULE GetModuleHandle(LPCSTR fileName);
DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size);

HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name);
HICON LoadIcon(HINSTANCE module, LPCSTR name);
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1

namespace platform {

// Why the calling thread's last LoadLibrary failed, in the system loader's words (a
// library the module needs that is missing is named there); empty after a success.
// Text as the loader gives it: file names in the file system's spelling.
const std::string& LastLoadLibraryError();

// Pixel art as XPM text (a C array of strings: "w h colours chars-per-pixel",
// the colour lines with "c #RRGGBB" or "c None", then the rows).
using XpmImage = const char* const*;

struct ResourceTable {
    std::map<int, const DialogTemplate*> dialogs;
    std::map<std::string, XpmImage> bitmaps;    // by name, upper case, or "#<number>"
    std::map<int, std::vector<XpmImage>> icons; // every size of the icon
};

// Registers the resources of the module that contains the given address (any
// object or function of that module). Called by the module's static set-up.
void RegisterModuleResources(const void* addressInModule, const ResourceTable* table);
// The module that contains an address: how a class finds the resources of the
// module it was compiled into.
HINSTANCE ModuleOfAddress(const void* address);
const DialogTemplate* FindDialogTemplate(HINSTANCE module, int id);

// Decodes XPM pixel art; None pixels go to the mask (1 = transparent) and are 0 in
// the colour pixels. False for text that is not a valid image.
bool DecodeXpm(XpmImage xpm, int& width, int& height, std::vector<std::uint32_t>& pixels,
               std::vector<std::uint8_t>& mask);

} // namespace platform
