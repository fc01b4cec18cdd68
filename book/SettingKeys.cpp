#include "book/SettingKeys.h"

#include "book/BookServices.h"

const CString KeyTable[KEY_COUNT] = {
    "WndPosX", "WndPosY", "Item1",  "Item2",  "Item3",  "Item4",  "Item5",  "Item6",  "Item7",  "Item8",
    "Item9",   "Item10",  "Item11", "Item12", "Item13", "Item14", "Item15", "Item16", "Item17", " ",
};

void ReadItemNameSettings(BookServices& services, ItemNames& names) {
    for (int n = 0; n < BOOK_ITEM_COUNT; ++n) {
        char buffer[SETTING_TEXT_SIZE] = {};
        services.ReadSetting(KeyTable[KEY_ITEM1 + n], buffer);
        buffer[SETTING_TEXT_SIZE - 1] = '\0';
        if (buffer[0] != '\0') CopyField(names[n], ITEM_NAME_SIZE, buffer, SETTING_TEXT_SIZE);
    }
}
