#pragma once
// Draws the node tree with SDL2's renderer: into a window, or into a software surface for
// headless screenshots. Images draw their sprite (or a plain rectangle), labels their text
// through SDL2_ttf with font fallback; masks clip, opacity groups fade.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/geometry.h"

struct SDL_Window;

namespace ruler::platform {

class Scene;

class Renderer {
public:
    virtual ~Renderer() = default;
    // An offscreen software surface of the given size (headless).
    static std::unique_ptr<Renderer> CreateSoftware(int width, int height);
    // Draws into the window (accelerated when available, else software).
    static std::unique_ptr<Renderer> CreateForWindow(SDL_Window* window);

    // Draws the scene (on the background, with alpha 255). Where the target keeps its pixels
    // (offscreen, or the window's own surface), only the areas that changed since the last
    // Render are drawn again, with the same pixels a whole redraw gives.
    virtual void Render(const Scene& scene) = 0;
    // Shows the last rendering in the window (no-op offscreen).
    virtual void Present() = 0;
    // The next Render draws the whole screen, not just what changed since the last one.
    virtual void Invalidate() = 0;
    // Writes the last rendering as PNG; false (and a log line) on failure.
    virtual bool SavePng(const std::string& path) = 0;
    // Follows a change of the screen size (offscreen: a new surface); the next Render draws
    // the whole screen.
    virtual void Resize(int width, int height) = 0;

    // The colour the screen is cleared with (default: a light warm ruler face, #F7F5EF).
    virtual void SetBackgroundColor(Color color) = 0;

    // The last rendering as 8-bit RGBA, rows from the top; for screenshot checks. In a
    // window read it after Render and before Present.
    struct Pixels {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
        // The pixel at screen coordinates (origin bottom-left, like input); zeros outside.
        std::array<std::uint8_t, 4> At(int x, int y) const;
    };
    virtual Pixels ReadPixels() = 0;
};

}  // namespace ruler::platform
