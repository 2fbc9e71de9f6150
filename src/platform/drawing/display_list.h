#pragma once
// One frame's drawing as a list: every primitive the renderer would issue (a rectangle fill,
// triangles, a text copy), with the clip in effect and the pixels it can touch, grouped into
// items, one per drawing component. Comparing a frame's items with the last frame's tells
// which screen areas can differ; only those are drawn again, by replaying the primitives
// that reach into them. Items keep their identity by the component that drew them, so a
// moved edge or a changed number marks its old and new places and nothing else.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/runtime/geometry.h"

namespace ruler::platform {

struct DrawOp {
    enum class Kind : std::uint8_t { Fill, Triangles, Copy, TexturedTriangles };
    Kind kind = Kind::Fill;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_Color color{};                // Fill: the colour; Copy: the alpha modulation in `a`
    SDL_Rect clip{};                  // the clip in effect, in top-left pixels
    // Fill: the rectangle; Copy: the destination; triangles: the pixels their vertices
    // reach (set by DisplayList::Add).
    SDL_Rect rect{};
    SDL_Texture* texture = nullptr;   // Copy and TexturedTriangles
    std::uint32_t first = 0, count = 0;  // Triangles and TexturedTriangles: vertices in the list

    // The pixels it can touch: its rectangle inside the clip (may be empty). Worked out where
    // needed rather than kept: a frame holds thousands of primitives.
    SDL_Rect Bounds() const;
};

struct DrawItem {
    const void* key = nullptr;  // the component that drew it
    std::size_t firstOp = 0, opCount = 0;
    std::uint64_t content = 0;  // hash of its primitives, clip left out
    SDL_Rect clip{};
    SDL_Rect reach{};           // the pixels its primitives touch, clip left out
    // Set when the item is a single rectangle fill of one colour: a change of its extent
    // then only touches the difference between its old and new rectangle.
    bool isSolidRect = false;
    Rect solidRect{};
    Color solidColor{};
};

class DisplayList {
public:
    void Reset(int width, int height);
    void BeginItem(const void* key);
    void EndItem();
    // Whether the current item's only primitive so far is the one solid rectangle.
    void NoteSolidRect(Rect r, Color c);
    void Add(DrawOp op, const SDL_Vertex* vertices = nullptr, std::size_t vertexCount = 0);

    const std::vector<DrawOp>& Ops() const { return ops_; }
    const std::vector<DrawItem>& Items() const { return items_; }
    const std::vector<SDL_Vertex>& Vertices() const { return vertices_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // The screen areas that can differ between `before` and `after` (same size), as a few
    // rectangles; nullopt when the whole screen has to be drawn (sizes differ, items changed
    // their order, or most of the screen changed).
    static std::optional<std::vector<SDL_Rect>> Changes(const DisplayList& before, const DisplayList& after);
    // Becomes what Changes needs of a drawn frame as `before`: its size and items, without
    // its primitives. The renderer keeps the frame shown this way, so only the frame being
    // drawn holds primitives (thousands for a ruler face) and their buffer is reused.
    void KeepItemsOf(const DisplayList& frame);

private:
    std::vector<DrawOp> ops_;
    std::vector<DrawItem> items_;
    std::vector<SDL_Vertex> vertices_;
    int width_ = 0, height_ = 0;
    bool inItem_ = false;
    int solidCalls_ = 0;
};

}  // namespace ruler::platform
