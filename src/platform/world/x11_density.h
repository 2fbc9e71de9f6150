#pragma once
// The density the X server itself gives for its screen (pixels over millimetres), for servers
// whose XRandR outputs report no physical size (virtual, remote and some older servers): read
// straight from the window's X connection, instead of starting the video system again with
// XRandR off. Nothing on other window systems.
#include <SDL.h>

#include <optional>

#include "platform/world/display.h"

namespace ruler::platform {

std::optional<Density> CoreX11Density(SDL_Window* window);

}  // namespace ruler::platform
