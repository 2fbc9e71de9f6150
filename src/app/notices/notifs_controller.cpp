#include "app/notices/notifs_controller.h"

#include <array>
#include <string>

#include "app/notices/notifs.h"
#include "locale/locales_api.h"
#include "platform/runtime/log.h"
#include "platform/world/notify.h"
#include "platform/world/prefs.h"
#include "platform/harness/script_surface.h"
#include "config/settings_table.h"

namespace ruler::app {
namespace {
// Identity of the one-off wait for the locale tables on OnLocaled.
const char kWaitForLocale = 0;
}  // namespace

void NotifsController::Start() {
    Notifs::Init();
    ResheduleNotifs();
}

void NotifsController::ResheduleNotifs() {
    using locale::LocalesAPI;
    if (!LocalesAPI::isLocaled) {
        if (isWaitingForLocale) return;
        isWaitingForLocale = true;
        platform::Log::Debug("[NotifsController] locale tables not loaded yet; rescheduling once they are");
        LocalesAPI::OnLocaled.Subscribe(&kWaitForLocale, &kWaitForLocale, [] {
            LocalesAPI::OnLocaled.Unsubscribe(&kWaitForLocale, &kWaitForLocale);
            isWaitingForLocale = false;
            ResheduleNotifs();
        });
        return;
    }
    // Without the channel nothing can be cancelled or sent; the stored ids still name the
    // pending reminders, so they are kept for the next rescheduling to cancel.
    if (!Notifs::isInitiated) {
        platform::Log::Debug("[NotifsController] notification channel not registered; reminders left as they were");
        return;
    }

    std::array<std::string, 3> titles;
    for (int i = 0; i < 3; ++i) titles[i] = LocalesAPI::GetValueFromKey("notif" + std::to_string(i + 1));

    const platform::LocalDateTime now = platform::LocalDateTime::Now();
    const platform::LocalDateTime today = now.Date();
    std::array<int, 3> ids{};
    {
        platform::Notify::Batch oneWrite;  // every start does this: one commit, not six
        for (int i = 0; i < 3; ++i) {
            const int id = config::stored::reminderIds[i].Get();
            if (id >= 0) Notifs::CancelNotification(id);
        }
        for (int i = 0; i < 3; ++i) {
            const platform::LocalDateTime fire = today.AddDays(kReminderDays[i]).AddHours(20).AddMinutes(30);
            ids[i] = Notifs::SendNotification(titles[i], "", fire);
        }
    }

    // One commit for the four: they are one schedule, written at every start.
    platform::Prefs::Transaction together;
    config::stored::remindersScheduledAt.Set(std::to_string(now.Ticks()));
    for (int i = 0; i < 3; ++i) config::stored::reminderIds[i].Set(ids[i]);
    together.Commit();
}

void NotifsController::ResetForTests() {
    if (isWaitingForLocale) locale::LocalesAPI::OnLocaled.Unsubscribe(&kWaitForLocale, &kWaitForLocale);
    isWaitingForLocale = false;
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kNotifsControllerSurface = platform::ScriptSurface("NotifsController")
    .Op("ResheduleNotifs", &NotifsController::ResheduleNotifs);
}  // namespace

}  // namespace ruler::app
