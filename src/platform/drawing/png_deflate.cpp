#include <zlib.h>

#include "platform/drawing/png_file.h"

namespace ruler::platform {

// Flat interface pictures compress well at the best level, and screenshots are rare enough
// that its extra time does not matter.
std::vector<std::uint8_t> PngZlibStream(const std::vector<std::uint8_t>& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> z(size);
    if (compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK) return {};
    z.resize(size);
    return z;
}

}  // namespace ruler::platform
