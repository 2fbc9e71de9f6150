#pragma once
// Hands a feedback mail to the user's mail program for them to send. On the phone this is
// a native plugin reached through the Java bridge; here it is the desktop's mail composer
// (a mailto: address through xdg-email or xdg-open, recorded instead in headless runs).
#include <string>

#include "platform/world/bridge.h"

namespace ruler::app {

class MailToPlugin {
public:
    // Set at the first send, once the composer has been looked up.
    static inline bool initialized = false;

    // Nothing is returned or awaited; a composer that cannot start is logged.
    static void TryToSend(const std::string& email, const std::string& subject, const std::string& text);
    // The same send, with how the hand-over goes (a headless run's is handed over at once).
    static platform::MailHandOver Send(const std::string& email, const std::string& subject, const std::string& text);
};

}  // namespace ruler::app
