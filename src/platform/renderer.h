#pragma once
// Draws the node tree with SDL2's renderer: into a window, or into a software surface for
// headless screenshots. Images draw their sprite (or a plain rectangle), labels their text
// through SDL2_ttf with font fallback; masks clip, opacity groups fade.
#include <memory>
#include <string>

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

    // Draws the whole scene (clears first, with alpha 255).
    virtual void Render(const Scene& scene) = 0;
    // Shows the last rendering in the window (no-op offscreen).
    virtual void Present() = 0;
    // Writes the last rendering as PNG; false (and a log line) on failure.
    virtual bool SavePng(const std::string& path) = 0;
    // Follows a change of the screen size (offscreen: a new surface).
    virtual void Resize(int width, int height) = 0;
};

}  // namespace ruler::platform
