// The browser has no X server (see x11_density.h).
#include "platform/world/x11_density.h"

namespace ruler::platform {

std::optional<Density> CoreX11Density(SDL_Window*) { return std::nullopt; }

}  // namespace ruler::platform
