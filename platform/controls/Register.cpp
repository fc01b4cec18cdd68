#include "platform/controls/Register.h"

#include <mutex>

void platform::controls::RegisterAll() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterButtonClasses();
        RegisterEditClass();
        RegisterListClasses();
        RegisterDialogClass();
    });
}
