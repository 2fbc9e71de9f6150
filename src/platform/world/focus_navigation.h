#pragma once
// Who moves the keyboard focus between the app's controls. In a desktop window the app does
// it itself (Tab, the arrows, Enter and Space); in a browser the page's own elements that
// mirror the controls take the focus, so the app leaves those keys to the page.
namespace ruler::platform {

bool AppNavigatesFocus();

}  // namespace ruler::platform
