#pragma once
// The home page's control that opens the on-screen ruler, in a desktop window only: a phone
// (and so a headless run) and a browser have no windows of other programs to lie over.
namespace ruler::platform {
class Node;
}

namespace ruler::app {

// Adds the control at the bottom-right corner of the home page's panel, where it can start
// the strip; nothing elsewhere.
void AddOverlayButton(platform::Node& homePanel);
// Starts the strip as this program with --overlay and the store and density this run uses.
bool OpenOverlay();

}  // namespace ruler::app
