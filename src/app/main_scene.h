#pragma once
// The app's one scene, built in code the way a scene file would hold it.
namespace ruler::platform {
class Scene;
}

namespace ruler::app {

// Builds every node and component of the app under the scene root.
void BuildMainScene(platform::Scene& scene);
// Registers the dump sections that no class owns and the on-screen test ad. Operations and
// static state come from each class's script surface (platform/harness/script_surface.h).
void RegisterHarness();

}  // namespace ruler::app
