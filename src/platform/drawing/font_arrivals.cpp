#include "platform/drawing/font_arrivals.h"

namespace ruler::platform {

// Every face the desktop has is a file already there: there is nothing to bring.
void FontArrivals::Request(const std::string&) {}

}  // namespace ruler::platform
