// The browser's side: the page's elements take the keyboard focus (see focus_navigation.h).
#include "platform/world/focus_navigation.h"

namespace ruler::platform {

bool AppNavigatesFocus() { return false; }

}  // namespace ruler::platform
