#include "app/rating/rate_mail_to_plugin.h"

#include "platform/world/bridge.h"
#include "platform/runtime/log.h"
#include "platform/harness/script_surface.h"

namespace ruler::app {

void MailToPlugin::TryToSend(const std::string& email, const std::string& subject, const std::string& text) {
    Send(email, subject, text);
}

platform::MailHandOver MailToPlugin::Send(const std::string& email, const std::string& subject, const std::string& text) {
    // The desktop's composer needs no setup; the flag keeps the once-per-process step where
    // a phone's plugin binds to its host.
    if (!initialized) initialized = true;
    platform::MailHandOver handOver = platform::Bridge::ComposeMail(email, subject, text);
    if (handOver.Get() == platform::MailHandOver::State::Failed)
        platform::Log::Debug("[MailToPlugin] the mail program could not be started; the feedback was not handed over");
    return handOver;
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kMailToPluginSurface = platform::ScriptSurface("MailToPlugin")
    .Op("TryToSend", &MailToPlugin::TryToSend)
    .Field("initialized", &MailToPlugin::initialized);
}  // namespace

}  // namespace ruler::app
