/*
 * Hands a toast's text to the platform bridge and keeps the latest one in toastString; scripts can
 * call the same method by name.
 */
#include "ui/android_toast_controller_script.h"

#include "platform/world/bridge.h"
#include "platform/harness/script_surface.h"

namespace ruler::ui {

AndroidToastControllerScript::~AndroidToastControllerScript() {
    // A newer instance may have registered since, and Current must go on returning that one.
    if (inst_ == this) inst_ = nullptr;
}

void AndroidToastControllerScript::ShowAndroidToast(const std::string& text) {
    toastString = text;
    platform::Bridge::PostToast(text);
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kAndroidToastControllerScriptSurface = platform::ScriptSurface("AndroidToastControllerScript")
    .Op("ShowAndroidToast", &AndroidToastControllerScript::ShowAndroidToast);
}  // namespace

}  // namespace ruler::ui
