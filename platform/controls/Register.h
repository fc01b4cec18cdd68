// Internal: the window classes the platform provides, registered the first time
// a window of an unknown class is created.
#pragma once

namespace platform::controls {
void RegisterAll();
void RegisterButtonClasses(); // BUTTON, STATIC, SCROLLBAR
void RegisterEditClass();     // EDIT
void RegisterListClasses();   // LISTBOX, COMBOBOX and its drop-down list, tooltips_class32
void RegisterDialogClass();   // #32770
} // namespace platform::controls
