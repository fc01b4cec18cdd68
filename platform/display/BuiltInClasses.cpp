// The platform's own window classes, in one table, registered once as libplatform
// is loaded, as user32 registers its built-in classes when a process attaches:
// every window a program makes finds them, whether a display was started or not
// (tests make controls without one).
#include "platform/controls/Classes.h"
#include "platform/dialog/Dialog.h"

namespace {

const WNDCLASS* const kBuiltInClasses[] = {
    &platform::controls::kButtonClass,
    &platform::controls::kStaticClass,
    &platform::controls::kScrollBarClass,
    &platform::controls::kEditClass,
    &platform::controls::kListBoxClass,
    &platform::controls::kComboListClass,
    &platform::controls::kComboBoxClass,
    &platform::controls::kToolTipClass,
    &platform::kDialogClass,
};

// The descriptions are constants, in place before any code of the library runs, so
// nothing here depends on the order in which its files are initialised.
struct BuiltInClassRegistration {
    BuiltInClassRegistration() {
        for (const WNDCLASS* wc : kBuiltInClasses) RegisterClass(wc);
    }
} const g_registration;

} // namespace
