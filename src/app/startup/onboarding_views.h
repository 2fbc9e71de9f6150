#pragma once
// The splash screen and the introduction's template, built in code the way a scene file
// would hold them. Both live in the scaled interface view.
#include "platform/runtime/template.h"

namespace ruler::platform {
class Node;
}

namespace ruler::app {

class Loading;

// The splash screen, a full-screen page under `canvas` with its "hide" animation.
Loading* BuildSplash(platform::Node& canvas);
// The introduction: three pages with their animated elements, the page dots, the forward
// controls and the close control. Pages 1 and 2 start hidden.
platform::Template OnboardingTemplate();

}  // namespace ruler::app
