#pragma once
// The browser build has no SDL2_image: the one call the app makes, writing a surface as a PNG
// file, comes from platform/drawing/web_png_writer.cpp.
#include <SDL.h>

extern "C" int IMG_SavePNG(SDL_Surface* surface, const char* file);
