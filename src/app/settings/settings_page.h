#pragma once
// The settings page: its title and close control, its rows of settings stacked from the top
// (each row declared once, in the page's table), and the legal links at its foot.
namespace ruler::platform {
class Node;
}

namespace ruler::app {

class RateCustom;
class SettingsPageScript;

// The page (hidden) in `canvasUI`; its "rate us" control opens the rating dialog of
// `rateCustom`.
SettingsPageScript* BuildSettingsPage(platform::Node& canvasUI, RateCustom* rateCustom);

}  // namespace ruler::app
