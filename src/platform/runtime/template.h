#pragma once
// Templates: a function that builds a subtree under a parent, the way a stored prefab would.
// Instantiate builds it inside a build scope so the new components wake only once wired.
#include <functional>

#include "platform/runtime/node.h"
#include "platform/runtime/scene.h"

namespace ruler::platform {

using Template = std::function<Node*(Node& parent)>;

inline Node* Instantiate(const Template& make, Node& parent) {
    if (!make) return nullptr;
    Scene* scene = parent.GetScene();
    if (!scene) return make(parent);
    Scene::BuildScope build(*scene);
    return make(parent);
}

}  // namespace ruler::platform
