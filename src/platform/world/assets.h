#pragma once
// Where the app's shipped files (locales, settings) are: next to an installed binary under
// ../share/ruler/assets, else the source tree's assets folder of a build-tree run.
#include <filesystem>

namespace ruler::platform {

std::filesystem::path AssetDir();

}  // namespace ruler::platform
