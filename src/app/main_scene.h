#pragma once
// The app's one scene, built in code the way a scene file would hold it.
namespace ruler::platform {
class Scene;
}

namespace ruler::app {

// Builds every node and component of the app under the scene root.
void BuildMainScene(platform::Scene& scene);
// Registers the operations and state that scripts and the dump reach.
void RegisterHarness();

}  // namespace ruler::app
