// The host's resources: a control's number names one control in the whole host,
// whichever of its dialogs holds it.
#include "host/ui/HostResources.h"
#include "platform/toolkit/Afx.h"

#include <gtest/gtest.h>
#include <map>

namespace {

TEST(HostResourcesTest, EachControlNumberIsUsedOnceInTheHost) {
    std::map<int, int> dialogOf; // control number -> the dialog that has it
    for (const HostDialogId dialog : {IDD_HOST_WINDOW, IDD_YEAR_WINDOW, IDD_CSV_SAVE, IDD_HISTORY_WINDOW}) {
        const DialogTemplate& controls = HostDialogTemplate(dialog);
        EXPECT_FALSE(controls.items.empty()) << dialog;
        for (const DialogItemTemplate& item : controls.items) {
            // Labels, and the OK and Cancel that the dialog manager gives every dialog.
            if (item.id == 0 || item.id == IDOK || item.id == IDCANCEL) continue;
            const auto [first, fresh] = dialogOf.emplace(item.id, dialog);
            EXPECT_TRUE(fresh) << "control " << item.id << " in dialogs " << first->second << " and "
                               << dialog;
        }
    }
}

} // namespace
