#include "book/SettingKeys.h"

const CString KeyTable[KEY_COUNT] = {
    "WndPosX", "WndPosY", "Item1",  "Item2",  "Item3",  "Item4",  "Item5",  "Item6",  "Item7",  "Item8",
    "Item9",   "Item10",  "Item11", "Item12", "Item13", "Item14", "Item15", "Item16", "Item17", " ",
};
