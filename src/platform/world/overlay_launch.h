#pragma once
// Opens the on-screen strip from the app's window: this same program started again with
// --overlay, as a process of its own (the strip is a window of its own, with its own loop,
// and either can close without the other). Both share the preferences store.
#include <string>
#include <vector>

namespace ruler::platform {

// Whether this platform can start the strip (a desktop can; a browser cannot).
bool CanLaunchOverlay();
// Starts it with these extra arguments after --overlay (no shell); false when it could not
// be started (logged).
bool LaunchOverlay(const std::vector<std::string>& args);

}  // namespace ruler::platform
