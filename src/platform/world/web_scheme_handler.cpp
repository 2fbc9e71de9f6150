// In the browser: a page can hand web addresses to a new tab and mailto: addresses to the
// device's mail app; it cannot know about (or ask for) any other scheme's handler, such as an
// app store's, so those count as missing and the app takes its fallback.
#include "platform/world/scheme_handler.h"

#include "platform/world/bridge.h"

namespace ruler::platform {

bool HasSchemeHandler(std::string_view scheme) {
    if (Bridge::RecordOnly()) return true;
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

}  // namespace ruler::platform
