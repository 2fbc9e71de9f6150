// A browser page cannot put a window over other programs: no on-screen strip there.
#include "platform/world/overlay_launch.h"

namespace ruler::platform {

bool CanLaunchOverlay() { return false; }
bool LaunchOverlay(const std::vector<std::string>&) { return false; }

}  // namespace ruler::platform
