// The desktop's side: the app moves the keyboard focus itself (see focus_navigation.h).
#include "platform/world/focus_navigation.h"

namespace ruler::platform {

bool AppNavigatesFocus() { return true; }

}  // namespace ruler::platform
