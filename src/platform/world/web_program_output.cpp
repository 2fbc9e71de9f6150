// In the browser there are no programs to ask.
#include "platform/world/program_output.h"

namespace ruler::platform {

std::string FirstLineOf(std::vector<std::string>) { return {}; }

}  // namespace ruler::platform
