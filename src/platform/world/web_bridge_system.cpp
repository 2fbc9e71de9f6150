// The browser's side of the bridge: links open in a new tab, mail goes to the page's mailto:
// handler, and the device is described by the browser's own user agent text.
#include <emscripten.h>

#include <string>

#include "platform/world/bridge.h"
#include "platform/world/bridge_system.h"
#include "platform/runtime/log.h"

namespace ruler::platform {
namespace {
// The browser's user agent text (empty when the page has none), at most 511 bytes.
std::string UserAgent() {
    char text[512] = {};
    EM_ASM({
        const ua = (typeof navigator !== "undefined" && navigator.userAgent) || "";
        stringToUTF8(ua, $0, $1);
    }, text, sizeof text);
    return text;
}
}  // namespace

bool OpenOnSystem(const std::string& address) {
    // A new tab with no way back to this page (noopener); a blocked pop-up returns null.
    const int opened = EM_ASM_INT({
        try {
            window.open(UTF8ToString($0), "_blank", "noopener,noreferrer");
            return 1;
        } catch (e) {
            return 0;
        }
    }, address.c_str());
    if (!opened) Log::Debug("[Bridge] the browser did not open a new tab");
    return opened != 0;
}

MailHandOver OpenMailOnSystem(const std::string& mailto) {
    // A mailto: navigation hands the address to the mail app and leaves the page as it is;
    // the page cannot tell whether one took it.
    EM_ASM({ window.location.href = UTF8ToString($0); }, mailto.c_str());
    return MailHandOver::Settled(true);
}

std::string Bridge::DeviceName() { return "browser"; }

std::string Bridge::DeviceModel() {
    const std::string ua = UserAgent();
    return ua.empty() ? "unknown" : ua;
}

std::string Bridge::OperatingSystemFamily() { return "Web"; }

std::string Bridge::OperatingSystem() {
    const std::string ua = UserAgent();
    return ua.empty() ? "Web" : "Web (" + ua + ")";
}

}  // namespace ruler::platform
