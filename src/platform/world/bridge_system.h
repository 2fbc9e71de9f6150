#pragma once
// What the bridge needs from the system it runs on; one implementation per platform
// (bridge_system.cpp on the desktop, web_bridge_system.cpp in the browser). The bridge's
// device descriptions (Bridge::DeviceName and the like) are defined there too.
#include <string>

#include "platform/world/bridge.h"

namespace ruler::platform {

// Hands an address the bridge has already checked to the system's opener; false when none
// could be started.
bool OpenOnSystem(const std::string& address);
// Hands a mailto: address to the system's mail composer; the outcome settles once known.
MailHandOver OpenMailOnSystem(const std::string& mailto);

}  // namespace ruler::platform
