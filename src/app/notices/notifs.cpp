#include "app/notices/notifs.h"

#include "platform/harness/script_surface.h"

namespace ruler::app {

void Notifs::Init() {
    if (isInitiated) return;
    // Name, description and importance as the phone shows them in the app's settings; every
    // other channel option is left to the system.
    platform::Notify::RegisterChannel(
        {ChannelId, "Default Channel", "Generic notifications", platform::NotificationImportance::High});
    isInitiated = true;
}

int Notifs::SendNotification(const std::string& title, const std::string& text) {
    return SendNotification(title, text, platform::LocalDateTime::Now());
}

int Notifs::SendNotification(const std::string& title, const std::string& text,
                             const platform::LocalDateTime& showdatetime) {
    if (!isInitiated) return -1;
    return platform::Notify::Schedule(title, text, showdatetime, ChannelId);
}

void Notifs::CancelNotification(int id) {
    if (id >= 0 && isInitiated) platform::Notify::Cancel(id);
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kNotifsSurface = platform::ScriptSurface("Notifs")
    .Op("SendNotification", static_cast<int (*)(const std::string&, const std::string&)>(&Notifs::SendNotification))
    .Op("CancelNotification", &Notifs::CancelNotification)
    .Field("ChannelId", &Notifs::ChannelId)
    .Field("isInitiated", &Notifs::isInitiated);
}  // namespace

}  // namespace ruler::app
