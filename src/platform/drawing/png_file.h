#pragma once
// Writes an SDL surface as a PNG file: 8-bit RGBA rows, no filter, one deflate stream. Screenshots
// and the tour are written this way in every build, so the app needs no image library.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ruler::platform {

// False with the reason in `error` when the file cannot be written.
bool WritePngFile(SDL_Surface* surface, const std::string& path, std::string& error);

// The zlib stream of the image data. On the desktop it is compressed (zlib); the browser build,
// which links no compression library, stores the bytes as they are (web_png_deflate.cpp).
std::vector<std::uint8_t> PngZlibStream(const std::vector<std::uint8_t>& raw);

}  // namespace ruler::platform
