#include "platform/drawing/display_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace ruler::platform {
namespace {

// A whole-pixel coordinate held well inside int's range (NaN as 0), so geometry far off
// the screen, on either side, converts without overflowing.
int WholePixels(float v) {
    constexpr float kFar = 1e8f;
    return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, -kFar, kFar));
}

// Eight bytes at a time, each word stirred in with a multiply and a shift.
std::uint64_t Mix(std::uint64_t h, const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    const auto stir = [&h](std::uint64_t w) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    };
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        stir(w);
    }
    if (i < bytes) {
        std::uint64_t w = 0;
        std::memcpy(&w, p + i, bytes - i);
        stir(w ^ (static_cast<std::uint64_t>(bytes - i) << 56));
    }
    return h;
}
template <class T>
std::uint64_t Mix(std::uint64_t h, const T& value) {
    return Mix(h, &value, sizeof value);
}

bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return x1 > x0 && y1 > y0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{};
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// The parts of `a` outside `b`, as up to four rectangles.
template <class R, class Out>
void Subtract(const R& a, const R& b, Out&& out) {
    const auto ax1 = a.x + a.w, ay1 = a.y + a.h, bx1 = b.x + b.w, by1 = b.y + b.h;
    if (!(b.x < ax1 && a.x < bx1 && b.y < ay1 && a.y < by1)) {
        out(a);
        return;
    }
    if (b.y > a.y) out(R{a.x, a.y, a.w, b.y - a.y});
    if (by1 < ay1) out(R{a.x, by1, a.w, ay1 - by1});
    const auto y0 = std::max(a.y, b.y), y1 = std::min(ay1, by1);
    if (b.x > a.x) out(R{a.x, y0, b.x - a.x, y1 - y0});
    if (bx1 < ax1) out(R{bx1, y0, ax1 - bx1, y1 - y0});
}

}  // namespace

SDL_Rect DrawOp::Bounds() const { return Intersect(rect, clip); }

void DisplayList::Reset(int width, int height) {
    ops_.clear();
    items_.clear();
    vertices_.clear();
    width_ = width;
    height_ = height;
    inItem_ = false;
}

void DisplayList::KeepItemsOf(const DisplayList& frame) {
    Reset(frame.width_, frame.height_);
    items_ = frame.items_;
}

void DisplayList::BeginItem(const void* key) {
    DrawItem item;
    item.key = key;
    item.firstOp = ops_.size();
    item.content = 14695981039346656037ull;
    items_.push_back(item);
    inItem_ = true;
    solidCalls_ = 0;
}

void DisplayList::NoteSolidRect(Rect r, Color c) {
    if (!inItem_) return;
    ++solidCalls_;
    items_.back().solidRect = r;
    items_.back().solidColor = c;
}

void DisplayList::Add(DrawOp op, const SDL_Vertex* vertices, std::size_t vertexCount) {
    if (!inItem_) BeginItem(nullptr);
    SDL_Rect reach = op.rect;
    if (vertices && vertexCount > 0) {
        float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
        for (std::size_t i = 1; i < vertexCount; ++i) {
            x0 = std::min(x0, vertices[i].position.x);
            x1 = std::max(x1, vertices[i].position.x);
            y0 = std::min(y0, vertices[i].position.y);
            y1 = std::max(y1, vertices[i].position.y);
        }
        // A pixel is filled by where its centre falls; one pixel more each way is ample.
        const auto lo = [](float v) { return WholePixels(std::floor(v)) - 1; };
        const auto hi = [](float v) { return WholePixels(std::ceil(v)) + 1; };
        reach = {lo(x0), lo(y0), hi(x1) - lo(x0), hi(y1) - lo(y0)};
        op.first = static_cast<std::uint32_t>(vertices_.size());
        op.count = static_cast<std::uint32_t>(vertexCount);
        op.rect = reach;
        vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    }

    DrawItem& item = items_.back();
    if (item.firstOp == ops_.size()) item.clip = op.clip;
    std::uint64_t h = item.content;
    h = Mix(h, op.kind);
    h = Mix(h, op.blend);
    h = Mix(h, op.color);
    h = Mix(h, op.rect);
    h = Mix(h, op.texture);
    if (vertices && vertexCount > 0) h = Mix(h, vertices, vertexCount * sizeof(SDL_Vertex));
    // Primitives of one item under different clips: the clips count as content.
    if (!SameRect(op.clip, item.clip)) h = Mix(h, op.clip);
    item.content = h;
    item.reach = Union(item.reach, reach);
    ops_.push_back(op);
}

void DisplayList::EndItem() {
    if (!inItem_) return;
    inItem_ = false;
    DrawItem& item = items_.back();
    item.opCount = ops_.size() - item.firstOp;
    if (item.opCount == 0) {
        items_.pop_back();
        return;
    }
    item.isSolidRect = solidCalls_ == 1 && std::all_of(ops_.begin() + static_cast<std::ptrdiff_t>(item.firstOp), ops_.end(),
                                                        [](const DrawOp& op) { return op.kind == DrawOp::Kind::Fill; });
}

std::optional<std::vector<SDL_Rect>> DisplayList::Changes(const DisplayList& before, const DisplayList& after) {
    if (before.width_ != after.width_ || before.height_ != after.height_ || before.width_ <= 0) return std::nullopt;
    const SDL_Rect screen{0, 0, after.width_, after.height_};
    std::unordered_map<const void*, std::size_t> index;
    index.reserve(before.items_.size());
    for (std::size_t i = 0; i < before.items_.size(); ++i)
        if (!index.emplace(before.items_[i].key, i).second) return std::nullopt;  // no stable identity

    std::vector<SDL_Rect> dirty;
    const auto add = [&](const SDL_Rect& r) {
        const SDL_Rect c = Intersect(r, screen);
        if (!Empty(c)) dirty.push_back(c);
    };
    const auto visible = [](const DrawItem& item) { return Intersect(item.reach, item.clip); };
    // A solid rectangle's float extent in top-left pixels, widened by a pixel for its
    // partly covered edges.
    const int height = after.height_;
    const auto addPixels = [&](const Rect& r, const SDL_Rect& clip) {
        const int x0 = WholePixels(std::floor(r.x)) - 1, x1 = WholePixels(std::ceil(r.x + r.w)) + 1;
        const int y0 = height - WholePixels(std::ceil(r.y + r.h)) - 1, y1 = height - WholePixels(std::floor(r.y)) + 1;
        add(Intersect({x0, y0, x1 - x0, y1 - y0}, clip));
    };

    std::vector<bool> matched(before.items_.size(), false);
    std::size_t lastIndex = 0;
    bool first = true;
    for (const DrawItem& now : after.items_) {
        const auto it = index.find(now.key);
        if (it == index.end()) {
            add(visible(now));
            continue;
        }
        // Items that kept their identity must keep their order too, or overlaps would flip.
        if (!first && it->second < lastIndex) return std::nullopt;
        first = false;
        lastIndex = it->second;
        matched[it->second] = true;
        const DrawItem& was = before.items_[it->second];
        const bool sameClip = SameRect(was.clip, now.clip);
        if (was.content == now.content && sameClip) continue;
        if (was.content == now.content) {
            // Only the clip moved: the pixels both clips show are the same.
            const SDL_Rect a = visible(was), b = visible(now);
            Subtract(a, b, add);
            Subtract(b, a, add);
        } else if (was.isSolidRect && now.isSolidRect && sameClip && std::memcmp(&was.solidColor, &now.solidColor, sizeof(Color)) == 0) {
            // One rectangle of one colour changed its extent: only the difference changes.
            Subtract(was.solidRect, now.solidRect, [&](const Rect& r) { addPixels(r, now.clip); });
            Subtract(now.solidRect, was.solidRect, [&](const Rect& r) { addPixels(r, now.clip); });
        } else {
            add(visible(was));
            add(visible(now));
        }
    }
    for (std::size_t i = 0; i < before.items_.size(); ++i)
        if (!matched[i]) add(visible(before.items_[i]));

    // Rectangles that touch or nearly touch become one; many become their bounding box.
    constexpr int kNear = 8;
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < dirty.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < dirty.size(); ++j) {
                const SDL_Rect grown{dirty[i].x - kNear, dirty[i].y - kNear, dirty[i].w + 2 * kNear, dirty[i].h + 2 * kNear};
                if (Empty(Intersect(grown, dirty[j]))) continue;
                dirty[i] = Union(dirty[i], dirty[j]);
                dirty.erase(dirty.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
                break;
            }
    }
    if (dirty.size() > 16) {
        SDL_Rect box{};
        for (const SDL_Rect& r : dirty) box = Union(box, r);
        dirty.assign(1, box);
    }
    long long area = 0;
    for (const SDL_Rect& r : dirty) area += static_cast<long long>(r.w) * r.h;
    if (area * 10 > static_cast<long long>(screen.w) * screen.h * 6) return std::nullopt;
    return dirty;
}

}  // namespace ruler::platform
