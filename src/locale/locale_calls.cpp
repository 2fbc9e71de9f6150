#include "locale/locale_calls.h"

#include "locale/locales_api.h"
#include "platform/calls.h"
#include "platform/state_writer.h"

namespace ruler::locale {

void RegisterLocaleCalls() {
    static bool isRegistered = false;
    if (isRegistered) return;
    isRegistered = true;

    using platform::CallArgs;
    platform::StaticState::Register("LocalesAPI", [](platform::StateWriter& w) {
        w.Field("currentLocale", LocalesAPI::currentLocale);
        w.Field("isLocaled", LocalesAPI::isLocaled);
    });
    platform::Calls::RegisterStatic("LocalesAPI.SetNextLocale", [](const CallArgs& args) {
        args.ExpectCount(0);
        LocalesAPI::SetNextLocale();
    });
    platform::Calls::RegisterStatic("LocalesAPI.SetPrevLocale", [](const CallArgs& args) {
        args.ExpectCount(0);
        LocalesAPI::SetPrevLocale();
    });
}

}  // namespace ruler::locale
