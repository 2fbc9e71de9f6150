#pragma once
// Asks a desktop program a question: runs it with the given arguments (no shell, so nothing in
// them is interpreted), and returns the first line it prints, waiting at most two seconds;
// empty when it cannot be started, prints nothing or takes too long.
#include <string>
#include <vector>

namespace ruler::platform {

std::string FirstLineOf(std::vector<std::string> argv);

}  // namespace ruler::platform
