// A module for the module tests: it registers one bitmap and one dialog
// template, and says whether it can find itself by its file name.
#include "platform/module/Module.h"
#include "platform/window/Window.h"

namespace {

const char* const kPicture[] = {"2 2 2 1", "a c #102030", ". c None", "a.", ".a"};
const DialogTemplate kDialog{WS_POPUP, 0, 0, 0, 50, 20, "module", "Arial", 9, 400, 0, 0, {}};
// An icon in two sizes of two colours, so a test can tell which one is drawn.
const char* const kIcon2[] = {"2 2 1 1", "r c #FF0000", "rr", "rr"};
const char* const kIcon1[] = {"1 1 1 1", "b c #0000FF", "b"};
const platform::ResourceTable kResources{
    {{7, &kDialog}}, {{"#42", kPicture}, {"PICTURE", kPicture}}, {{3, {kIcon2, kIcon1}}}};

struct Registration {
    Registration() { platform::RegisterModuleResources(&kResources, &kResources); }
} g_registration;

} // namespace

// The module's own view: found under its expected name, with its picture.
extern "C" __attribute__((visibility("default"))) int TestModuleFindsItself() {
    HMODULE self = GetModuleHandle("TestModule.dll");
    HBITMAP picture = LoadBitmap(self, MAKEINTRESOURCE(42));
    return self != nullptr && picture != nullptr && self == platform::ModuleOfAddress(&kResources);
}
