#pragma once
// The scene of `ruler --overlay`: the on-screen strip alone, with its dump section.
namespace ruler::platform {
class Scene;
}

namespace ruler::app {

void BuildOverlayScene(platform::Scene& scene);

}  // namespace ruler::app
