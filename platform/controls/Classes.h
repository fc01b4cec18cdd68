// The window classes the controls provide, each as the WNDCLASS it is registered
// with. The platform registers them, with the dialog class, from one table when it
// starts (display/BuiltInClasses.cpp); nothing here registers itself.
#pragma once

#include "platform/window/Window.h"

namespace platform::controls {

extern const WNDCLASS kButtonClass;    // BUTTON
extern const WNDCLASS kStaticClass;    // STATIC
extern const WNDCLASS kScrollBarClass; // SCROLLBAR
extern const WNDCLASS kEditClass;      // EDIT
extern const WNDCLASS kListBoxClass;   // LISTBOX
extern const WNDCLASS kComboListClass; // ComboLBox: a combo box's drop-down list
extern const WNDCLASS kComboBoxClass;  // COMBOBOX
extern const WNDCLASS kToolTipClass;   // tooltips_class32

} // namespace platform::controls
