/*
 * Turns a surface into a complete PNG in memory and then writes it out in one go. The pixels are
 * copied to RGBA rows, packed by PngZlibStream and framed as chunks, each with its length and
 * checksum. A null surface or a failed conversion returns before the path is opened, so an
 * existing file there stays as it was.
 */
#include "platform/drawing/png_file.h"

#include <array>
#include <cstdio>

namespace ruler::platform {
namespace {

// Inverting on entry and exit lets a long input be summed in pieces: pass the previous result as
// `crc`, or 0 to start.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Highest byte first, as PNG wants whatever the machine's order: 258 becomes 0, 0, 1, 2.
void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
    PutBe32(out, static_cast<std::uint32_t>(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    // The checksum covers the type and the body but not the length, hence `start` after it.
    PutBe32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

bool WritePngFile(SDL_Surface* surface, const std::string& path, std::string& error) {
    if (!surface) {
        error = "no surface";
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    const auto width = static_cast<std::uint32_t>(rgba->w), height = static_cast<std::uint32_t>(rgba->h);
    std::vector<std::uint8_t> raw;
    raw.reserve((static_cast<std::size_t>(width) * 4 + 1) * height);
    SDL_LockSurface(rgba);
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        // Rows are found by pitch, which may exceed width * 4; the padding must not reach the
        // file.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch;
        raw.insert(raw.end(), row, row + static_cast<std::size_t>(width) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);

    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBe32(header, width);
    PutBe32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", PngZlibStream(raw));
    PutChunk(png, "IEND", {});

    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        error = "cannot open " + path;
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    // fclose comes first so the file is closed even after a short write, and its result catches
    // buffered bytes that fail only now.
    if (std::fclose(out) != 0 || !written) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace ruler::platform
