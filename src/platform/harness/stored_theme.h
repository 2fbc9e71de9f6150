#pragma once
// The stored look (the settings page's `theme`), applied at start as Theme::Set does; a
// missing or unknown stored word counts as "system".
namespace ruler::platform {
void ApplyStoredTheme();
}  // namespace ruler::platform
