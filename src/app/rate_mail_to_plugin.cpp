#include "app/rate_mail_to_plugin.h"

#include "platform/bridge.h"
#include "platform/log.h"

namespace ruler::app {

void MailToPlugin::TryToSend(const std::string& email, const std::string& subject, const std::string& text) {
    // The desktop's composer needs no setup; the flag keeps the once-per-process step where
    // a phone's plugin binds to its host.
    if (!initialized) initialized = true;
    if (!platform::Bridge::ComposeMail(email, subject, text))
        platform::Log::Debug("[MailToPlugin] the mail program could not be started; the feedback was not handed over");
}

}  // namespace ruler::app
