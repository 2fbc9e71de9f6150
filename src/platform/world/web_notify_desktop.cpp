// The browser's side of notifications: a due reminder becomes a system notification through
// the browser's Notification permission where the user granted it; otherwise (not granted,
// not supported, or refused) the app shows it itself as a toast, and the browser is asked
// for the permission for the reminders after it.
#include <emscripten.h>

#include <string>

#include "platform/world/bridge.h"
#include "platform/runtime/log.h"
#include "platform/world/notify.h"
#include "platform/world/notify_system.h"

namespace ruler::platform {
namespace {
Notify::DesktopPresenter presenter;

bool ShowInBrowser(const std::string& title, const std::string& text, std::string& error) {
    const int shown = EM_ASM_INT({
        if (typeof Notification === "undefined") return -1;
        if (Notification.permission !== "granted") {
            if (Notification.permission === "default") Notification.requestPermission().catch(function () {});
            return 0;
        }
        try {
            new Notification(UTF8ToString($0), { body: UTF8ToString($1) });
            return 1;
        } catch (e) {
            return -2;
        }
    }, title.c_str(), text.c_str());
    if (shown == 1) return true;
    error = shown == -1   ? "this browser has no notifications"
            : shown == 0  ? "notifications are not permitted"
                          : "the browser refused the notification";
    return false;
}
}  // namespace

void PresentOnSystem(const NotificationChannel& channel, const std::string& title, const std::string& text) {
    std::string error;
    const bool shown = presenter ? presenter(channel, title, text, error) : ShowInBrowser(title, text, error);
    if (shown) {
        Log::Debug("[Notify] shown: " + title);
        return;
    }
    Log::Debug("[Notify] not shown by the browser (" + error + "); shown in the app: " + title);
    Bridge::PostToast(text.empty() ? title : title + ": " + text);
}

void Notify::SetDesktopPresenter(DesktopPresenter p) { presenter = std::move(p); }

void Notify::WaitForDesktop() {}  // a reminder is handed to the browser at once

}  // namespace ruler::platform
