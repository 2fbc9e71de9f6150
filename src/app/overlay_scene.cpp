/*
 * Registers the strip's dump section, then puts a single stretched node with the strip view under
 * the scene root; the section's writer needs no instance.
 */
#include "app/overlay_scene.h"

#include "platform/harness/calls.h"
#include "platform/runtime/node.h"
#include "platform/runtime/scene.h"
#include "ruler/overlay_strip_view.h"

namespace ruler::app {

void BuildOverlayScene(platform::Scene& scene) {
    platform::DumpSections::Register("overlay", &scale::OverlayStripView::WriteSection);
    platform::Node* node = scene.Root()->CreateChild("overlay");
    node->Stretch();
    node->AddComponent<scale::OverlayStripView>();
}

}  // namespace ruler::app
