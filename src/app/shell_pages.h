#pragma once
// The app shell's pages and services in the scene: the reminder components, the settings
// page, the rating prompt with its dialog template, and the script calls that reach them.
#include "app/settings/settings_page.h"

namespace ruler::platform {
class Node;
class Scene;
}
namespace ruler::modes {
class MainController;
}

namespace ruler::app {

class RateCustom;
class SettingsPageScript;

// Places everything below. Call it after the locale tables were created (they must start
// first) and before the toast layer, which stays on top. The reminder and rating components
// go on a node beside the main controller; the pages go into `canvasUI`, the rating dialog
// over the settings page.
void BuildShellPages(modes::MainController& main, platform::Node& canvasUI);

// The pieces, for tests: the rating timer and dialog maker under `host` (dialogs appear
// under a new "rateDialogParent" in `canvasUI`), and the settings page (settings_page.h).
RateCustom* BuildRatePrompt(platform::Node& host, platform::Node& canvasUI);

// What the plain ruler's settings control does: shows the page, then OnOpen. Nothing when
// the page was not built.
void OpenSettingsPage();

// Appends the rating dialog's three pages to the --tour walk, and closes what they opened.
void AddRatingTourPages();
void CloseShellPages(platform::Scene& scene);

}  // namespace ruler::app
