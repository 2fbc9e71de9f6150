#pragma once
// The desktop's clipboard behind Clipboard while SDL's video is up (a window is open).
namespace ruler::platform {

// Hands the desktop's clipboard to Clipboard; before a window opens and after the last one
// closes, Clipboard keeps using the process's own text.
void InstallSystemClipboard();

}  // namespace ruler::platform
