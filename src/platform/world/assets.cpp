#include "platform/world/assets.h"

#include <system_error>

namespace ruler::platform {

std::filesystem::path AssetDir() {
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            // The folder, not any one file in it, marks an install: a damaged install then
            // reports its own missing files instead of quietly reading the source tree's.
            const auto installed = exe.parent_path().parent_path() / "share" / "ruler" / "assets";
            if (std::filesystem::is_directory(installed, ec)) return installed;
        }
        return std::filesystem::path(RULER_ASSET_DIR);
    }();
    return dir;
}

}  // namespace ruler::platform
