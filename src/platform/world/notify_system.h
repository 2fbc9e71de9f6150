#pragma once
// How a due reminder reaches the system it runs on; one implementation per platform
// (notify_desktop.cpp on the desktop, web_notify_desktop.cpp in the browser), which also
// defines Notify::SetDesktopPresenter and Notify::WaitForDesktop. A reminder the system
// cannot show is shown in the app as a toast instead.
#include <string>

#include "platform/world/notify.h"

namespace ruler::platform {

void PresentOnSystem(const NotificationChannel& channel, const std::string& title, const std::string& text);

}  // namespace ruler::platform
