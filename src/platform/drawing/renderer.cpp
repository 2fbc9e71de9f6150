#include "platform/drawing/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <list>
#include <optional>
#include <unordered_map>

#include "platform/drawing/display_list.h"
#include "platform/drawing/font_arrivals.h"
#include "platform/drawing/fonts.h"
#include "platform/drawing/png_file.h"
#include "platform/runtime/log.h"
#include "platform/drawing/painter.h"
#include "platform/runtime/scene.h"
#include "platform/drawing/sprite.h"
#include "platform/drawing/text_fit.h"
#include "platform/drawing/text_layout.h"
#include "platform/drawing/theme.h"
#include "platform/drawing/widgets.h"

namespace ruler::platform {

std::array<std::uint8_t, 4> Renderer::Pixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::size_t i =
        (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

namespace {
constexpr int kMaxTextPixels = 2000;
// The offscreen target has no alpha channel: every pixel is opaque whatever blending does,
// and PNGs come out opaque RGB.
constexpr Uint32 kTargetFormat = SDL_PIXELFORMAT_RGB888;
constexpr std::size_t kTextCacheEntries = 512;
constexpr std::size_t kTextCacheBytes = 64u << 20;
// A window's renderer queues its commands until they are flushed, and keeps its command
// pool and vertex buffer at the largest queue it held (a ruler face is thousands of fills):
// flushed every so many primitives they stay small, and the pixels are the same.
constexpr int kPrimitivesPerFlush = 256;

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Pixel edges closer than this to a whole pixel count as whole, so layout arithmetic in
// floats does not smear exact edges.
float Snap(float v) {
    const float r = std::round(v);
    return std::fabs(v - r) < 1e-3f ? r : v;
}

// The smallest rectangle of an ARGB8888 surface holding every pixel with any alpha.
SDL_Rect InkBox(const SDL_Surface* s) {
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if (row[x] >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = y;
            }
    }
    return x1 < 0 ? SDL_Rect{} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Rendered labels as textures, least recently used dropped first. The key holds everything
// that changes the pixels; the alpha is applied at draw time so fades reuse the texture.
class TextCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;  // null: nothing to draw (remembered so it is not retried)
        int w = 0, h = 0;                // the whole text block, which alignment places
        SDL_Rect ink{};                  // the part with any ink, which the texture holds
        std::size_t bytes = 0;
        unsigned long long usedInFrame = 0;
    };
    ~TextCache() { Clear(); }

    // Entries used in the current frame stay (the frame's drawing list refers to them).
    void BeginFrame() { ++frame_; }
    const Entry* Find(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        it->second->second.usedInFrame = frame_;
        return &it->second->second;
    }
    const Entry* Insert(const std::string& key, Entry entry) {
        bytes_ += entry.bytes;
        entry.usedInFrame = frame_;
        order_.emplace_front(key, entry);
        index_[key] = order_.begin();
        while (order_.size() > 1 && (order_.size() > kTextCacheEntries || bytes_ > kTextCacheBytes) &&
               order_.back().second.usedInFrame != frame_) {
            auto& last = order_.back();
            if (last.second.texture) SDL_DestroyTexture(last.second.texture);
            bytes_ -= last.second.bytes;
            index_.erase(last.first);
            order_.pop_back();
        }
        return &order_.front().second;
    }
    void Clear() {
        for (auto& [key, e] : order_)
            if (e.texture) SDL_DestroyTexture(e.texture);
        order_.clear();
        index_.clear();
        bytes_ = 0;
    }

private:
    std::list<std::pair<std::string, Entry>> order_;
    std::unordered_map<std::string, std::list<std::pair<std::string, Entry>>::iterator> index_;
    std::size_t bytes_ = 0;
    unsigned long long frame_ = 0;
};

class SdlRenderer final : public Renderer, private Painter {
public:
    // Offscreen: owns the surface and its software renderer.
    SdlRenderer(SDL_Surface* surface, SDL_Renderer* renderer) : surface_(surface), renderer_(renderer) { Init(); }
    // In a window: the window belongs to the caller.
    SdlRenderer(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) { Init(); }

    ~SdlRenderer() override {
        cache_.Clear();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }

    // The scene becomes this frame's drawing list first. Compared with the last frame's, it
    // tells which areas changed; only those are cleared and drawn again (every primitive that
    // reaches into them, clipped to them), so the pixels are those of a whole redraw.
    void Render(const Scene& scene) override {
        ReadOutputSize();
        FollowThemeFace();
        ForgetTextOfOldFonts();
        cache_.BeginFrame();
        list_.Reset(width_, height_);
        clip_.reset();
        if (scene.Root()) DrawNode(*scene.Root(), 1.0f);
        std::optional<std::vector<SDL_Rect>> changed;
        if (keepsPixels_ && !redrawAll_) changed = DisplayList::Changes(drawn_, list_);
        redrawAll_ = false;
        if (changed) {
            for (const SDL_Rect& area : *changed) {
                ClearArea(area);
                for (const DrawOp& op : list_.Ops())
                    if (const SDL_Rect bounds = op.Bounds(); SDL_HasIntersection(&bounds, &area)) Replay(op, &area);
            }
            presentAreas_ = std::move(*changed);
        } else {
            SDL_RenderSetClipRect(renderer_, nullptr);
            appliedClip_.reset();
            Clear();
            for (const DrawOp& op : list_.Ops())
                if (const SDL_Rect bounds = op.Bounds(); bounds.w > 0 && bounds.h > 0) Replay(op, nullptr);
            presentAreas_.assign(1, SDL_Rect{0, 0, width_, height_});
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
        appliedClip_.reset();
        SDL_RenderFlush(renderer_);
        drawn_.KeepItemsOf(list_);
    }

    // A software renderer on the window's surface shows only the areas drawn again.
    void Present() override {
        if (!window_) return;
        if (!softwareWindow_) {
            SDL_RenderPresent(renderer_);
            return;
        }
        if (presentAreas_.empty()) return;
        SDL_RenderFlush(renderer_);
        SDL_UpdateWindowSurfaceRects(window_, presentAreas_.data(), static_cast<int>(presentAreas_.size()));
        presentAreas_.clear();
    }

    void Invalidate() override { redrawAll_ = true; }

    // A font file that arrived (FontArrivals) draws characters that were boxes before, and
    // measures them anew: the drawn texts go and the whole frame is drawn again.
    void ForgetTextOfOldFonts() {
        const unsigned arrivals = FontArrivals::Generation();
        if (arrivals == fontArrivals_) return;
        fontArrivals_ = arrivals;
        cache_.Clear();
        redrawAll_ = true;
    }

    bool SavePng(const std::string& path) override {
        std::error_code ec;
        const auto parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        std::string error;
        bool written = false;
        if (surface_) {
            SDL_RenderFlush(renderer_);
            written = WritePngFile(surface_, path, error);
        } else {
            Pixels px = ReadPixels();
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.rgba.data(), px.width, px.height, 32, px.width * 4,
                                                                SDL_PIXELFORMAT_RGBA32);
            written = s && WritePngFile(s, path, error);
            if (!s) error = SDL_GetError();
            if (s) SDL_FreeSurface(s);
        }
        if (!written) Log::Debug("Could not write " + path + ": " + error);
        return written;
    }

    void Resize(int width, int height) override {
        if (!surface_) {
            // The window's surface is new after a resize: nothing of the last frame is on it.
            drawn_.Reset(0, 0);
            redrawAll_ = true;
            return;
        }
        if (width <= 0 || height <= 0 || (width == surface_->w && height == surface_->h)) return;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kTargetFormat);
        SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer) {
            Log::Debug(std::string("Could not resize the offscreen surface: ") + SDL_GetError());
            if (surface) SDL_FreeSurface(surface);
            return;
        }
        cache_.Clear();  // textures belong to the old renderer
        drawn_.Reset(0, 0);
        redrawAll_ = true;
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        surface_ = surface;
        renderer_ = renderer;
        blend_.reset();
        SetBlend(SDL_BLENDMODE_BLEND);
    }

    void SetBackgroundColor(Color color) override {
        background_ = color;
        backgroundSet_ = true;
        redrawAll_ = true;
    }

    Pixels ReadPixels() override {
        Pixels px;
        SDL_RenderFlush(renderer_);
        if (SDL_GetRendererOutputSize(renderer_, &px.width, &px.height) != 0) return {};
        px.rgba.resize(static_cast<std::size_t>(px.width) * static_cast<std::size_t>(px.height) * 4);
        int rc;
        if (surface_)
            rc = SDL_ConvertPixels(px.width, px.height, surface_->format->format, surface_->pixels, surface_->pitch,
                                   SDL_PIXELFORMAT_RGBA32, px.rgba.data(), px.width * 4);
        else
            rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.rgba.data(), px.width * 4);
        if (rc != 0) {
            Log::Debug(std::string("Could not read the rendering: ") + SDL_GetError());
            return {};
        }
        if (!surface_)  // a window's back buffer may carry any alpha
            for (std::size_t i = 3; i < px.rgba.size(); i += 4) px.rgba[i] = 255;
        return px;
    }

private:
    void Init() {
        SetBlend(SDL_BLENDMODE_BLEND);
        SDL_RendererInfo info{};
        softwareWindow_ = window_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
        // Offscreen surfaces and the window's own surface keep their pixels between frames;
        // other window renderers flip buffers, so they draw every frame whole.
        keepsPixels_ = surface_ || softwareWindow_;
    }

    // Unless told a background of its own, the screen behind everything is the theme's face.
    void FollowThemeFace() {
        if (backgroundSet_) return;
        const Color face = Theme::Colors().Of(Tone::Face);
        if (face == background_) return;
        background_ = face;
        redrawAll_ = true;
    }

    void ClearArea(const SDL_Rect& area) {
        ApplyClip(area);
        SetBlend(SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, ToByte(background_.r), ToByte(background_.g), ToByte(background_.b), 255);
        SDL_RenderFillRect(renderer_, &area);
    }

    void ApplyClip(const SDL_Rect& clip) {
        if (appliedClip_ && SDL_RectEquals(&*appliedClip_, &clip)) return;
        appliedClip_ = clip;
        SDL_RenderSetClipRect(renderer_, &clip);
    }

    // Issues one recorded primitive, within `area` as well as its own clip when given.
    void Replay(const DrawOp& op, const SDL_Rect* area) {
        SDL_Rect clip = op.clip;
        if (area && !SDL_IntersectRect(&op.clip, area, &clip)) return;
        if (++queued_ == kPrimitivesPerFlush) {
            SDL_RenderFlush(renderer_);
            queued_ = 0;
        }
        ApplyClip(clip);
        const SDL_Vertex* vertices = list_.Vertices().data() + op.first;
        switch (op.kind) {
            case DrawOp::Kind::Fill:
                SetBlend(op.blend);
                SDL_SetRenderDrawColor(renderer_, op.color.r, op.color.g, op.color.b, op.color.a);
                SDL_RenderFillRect(renderer_, &op.rect);
                break;
            case DrawOp::Kind::Triangles:
                SetBlend(SDL_BLENDMODE_BLEND);
                SDL_RenderGeometry(renderer_, nullptr, vertices, static_cast<int>(op.count), nullptr, 0);
                break;
            case DrawOp::Kind::Copy:
                SDL_SetTextureAlphaMod(op.texture, op.color.a);
                SDL_RenderCopy(renderer_, op.texture, nullptr, &op.rect);
                break;
            case DrawOp::Kind::TexturedTriangles:
                SDL_SetTextureAlphaMod(op.texture, 255);
                SDL_RenderGeometry(renderer_, op.texture, vertices, static_cast<int>(op.count), nullptr, 0);
                break;
        }
    }

    // The clip in effect while recording: the masks around the node, or the whole screen.
    SDL_Rect CurrentClip() const { return clip_ ? *clip_ : SDL_Rect{0, 0, width_, height_}; }

    void Clear() {
        const Uint8 r = ToByte(background_.r), g = ToByte(background_.g), b = ToByte(background_.b);
        if (surface_ && surface_->format->BytesPerPixel == 4) {
            // Offscreen: one row filled, then copied down; a few times faster than SDL's fill
            // (block copies stream where a 32-bit fill does not).
            SDL_RenderFlush(renderer_);
            auto* pixels = static_cast<Uint8*>(surface_->pixels);
            std::fill_n(reinterpret_cast<Uint32*>(pixels), surface_->w, SDL_MapRGBA(surface_->format, r, g, b, 255));
            const auto rowBytes = static_cast<std::size_t>(surface_->w) * 4;
            for (int y = 1; y < surface_->h; ++y) std::memcpy(pixels + y * surface_->pitch, pixels, rowBytes);
            return;
        }
        SetBlend(SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, r, g, b, 255);
        SDL_RenderClear(renderer_);
    }

    void ReadOutputSize() { SDL_GetRendererOutputSize(renderer_, &width_, &height_); }

    void SetBlend(SDL_BlendMode mode) {
        if (blend_ == mode) return;
        blend_ = mode;
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }

    void SetClip(const std::optional<SDL_Rect>& clip) { clip_ = clip; }

    // Depth first in sibling order; masks narrow the clip for the children, opacity groups
    // multiply down.
    void DrawNode(const Node& node, float parentOpacity) {
        if (!node.ActiveSelf() || !node.IsAlive()) return;
        float nodeOpacity = parentOpacity;
        if (node.HasOpacityGroup()) nodeOpacity *= std::clamp(node.Opacity(), 0.0f, 1.0f);
        if (nodeOpacity <= 0) return;

        std::optional<Affine> world;
        Rect local;
        for (const auto& component : node.Components()) {
            if (!component->IsAlive() || !component->Enabled()) continue;
            const auto* image = dynamic_cast<const Image*>(component.get());
            const auto* label = image ? nullptr : dynamic_cast<const Label*>(component.get());
            if (!image && !label) continue;
            if (!world) {
                world = node.WorldTransform();
                local = node.LocalRect();
            }
            opacity = nodeOpacity;
            list_.BeginItem(component.get());
            if (image) {
                const Color c = image->GetColor();
                if (c.a <= 0) {
                    list_.EndItem();
                    continue;
                }
                if (const Sprite* sprite = image->GetSprite())
                    sprite->Draw(*this, *world, local, c);
                else
                    FillRect(*world, local, c);
            } else {
                DrawLabel(*label, *world, local);
            }
            list_.EndItem();
        }

        if (node.Children().empty()) return;
        const std::optional<SDL_Rect> saved = clip_;
        if (node.IsMask()) {
            const Rect r = node.WorldRect();
            const int x0 = static_cast<int>(std::floor(Snap(r.x) + 0.5f));
            const int x1 = static_cast<int>(std::floor(Snap(r.x + r.w) + 0.5f));
            const int y0 = static_cast<int>(std::floor(Snap(r.y) + 0.5f));
            const int y1 = static_cast<int>(std::floor(Snap(r.y + r.h) + 0.5f));
            SDL_Rect mask{x0, height_ - y1, x1 - x0, y1 - y0};
            SDL_Rect clipped = mask;
            if (saved && !SDL_IntersectRect(&*saved, &mask, &clipped)) return;
            if (clipped.w <= 0 || clipped.h <= 0) return;
            SetClip(clipped);
        }
        for (const auto& child : node.Children()) DrawNode(*child, nodeOpacity);
        if (node.IsMask()) SetClip(saved);
    }

    void DrawLabel(const Label& label, const Affine& t, Rect local) {
        if (!fonts_.Ready() || label.GetText().empty()) return;
        const Color c = label.GetColor();
        const float alpha = c.a * opacity;
        if (alpha <= 0) return;
        const float sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
        if (!(sx > 0) || !(sy > 0)) return;
        const float size = static_cast<float>(label.FontSize()) * sy;
        if (!(size >= 0.5f)) return;
        if (size > kMaxTextPixels) {
            if (!warnedHugeText_) Log::Debug("Text larger than 2000 px is not drawn: \"" + label.GetText() + "\"");
            warnedHugeText_ = true;
            return;
        }
        const TextFit& fit = fitter_.Fit(label.GetText(), static_cast<int>(std::lround(size)), label.Bold(),
                                          label.Wrap(), label.FitsBox() ? static_cast<int>(std::lround(local.w * sx)) : 0,
                                          static_cast<int>(std::lround(local.h * sy)), label.KeepsEnd());
        const int pixelSize = fit.pixelSize;
        const int wrap = fit.wrapWidth;
        const int align = static_cast<int>(label.Align());
        const HAlign h = align % 3 == 0 ? HAlign::Left : align % 3 == 1 ? HAlign::Center : HAlign::Right;
        const int v = align / 3;  // 0 top, 1 middle, 2 bottom
        const SDL_Color rgb{ToByte(c.r), ToByte(c.g), ToByte(c.b), 255};

        std::string key = fit.text;
        key.push_back('\0');
        key += std::to_string(pixelSize) + ',' + std::to_string(wrap) + ',' + (label.Bold() ? 'b' : 'r') +
               static_cast<char>('0' + static_cast<int>(h)) + ',' + std::to_string(rgb.r) + ',' +
               std::to_string(rgb.g) + ',' + std::to_string(rgb.b);
        const TextCache::Entry* entry = cache_.Find(key);
        if (!entry) {
            TextCache::Entry e;
            if (SDL_Surface* s = layout_.Render(fit.text, pixelSize, label.Bold(), wrap, h, rgb)) {
                e.w = s->w;
                e.h = s->h;
                e.ink = InkBox(s);
                if (e.ink.w > 0)
                    e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                                  e.ink.w, e.ink.h);
                if (e.texture) {
                    const auto* first = static_cast<const Uint8*>(s->pixels) + e.ink.y * s->pitch + e.ink.x * 4;
                    SDL_UpdateTexture(e.texture, nullptr, first, s->pitch);
                    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
                    e.bytes = static_cast<std::size_t>(e.ink.w) * static_cast<std::size_t>(e.ink.h) * 4;
                }
                SDL_FreeSurface(s);
            }
            entry = cache_.Insert(key, e);
        }
        if (!entry->texture) return;

        const float bw = static_cast<float>(entry->w) / sx, bh = static_cast<float>(entry->h) / sy;
        const float x = h == HAlign::Left     ? local.x
                        : h == HAlign::Center ? local.x + (local.w - bw) * 0.5f
                                              : local.x + local.w - bw;
        const float y = v == 0 ? local.y + local.h - bh : v == 1 ? local.y + (local.h - bh) * 0.5f : local.y;
        const Uint8 a = ToByte(alpha);
        const SDL_Rect& ink = entry->ink;
        if (t.b == 0 && t.c == 0 && t.a > 0 && t.d > 0 && std::fabs(t.a - t.d) <= 1e-4f * t.d) {
            // Upright: a plain copy at whole pixels keeps glyphs crisp.
            const Vec2 topLeft = t.Apply({x, y + bh});
            const SDL_Rect dst{static_cast<int>(std::floor(topLeft.x + 0.5f)) + ink.x,
                               static_cast<int>(std::floor(static_cast<float>(height_) - topLeft.y + 0.5f)) + ink.y,
                               ink.w, ink.h};
            DrawOp op;
            op.kind = DrawOp::Kind::Copy;
            op.color = {255, 255, 255, a};
            op.clip = CurrentClip();
            op.rect = dst;
            op.texture = entry->texture;
            list_.Add(op);
            return;
        }
        // Rotated, mirrored or stretched: a textured quad over the inked part of the block.
        const float x0 = x + static_cast<float>(ink.x) / sx, x1 = x0 + static_cast<float>(ink.w) / sx;
        const float y1 = y + bh - static_cast<float>(ink.y) / sy, y0 = y1 - static_cast<float>(ink.h) / sy;
        const Vec2 corners[4] = {t.Apply({x0, y1}), t.Apply({x1, y1}), t.Apply({x1, y0}), t.Apply({x0, y0})};
        const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        SDL_Vertex verts[6];
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i) {
            const int k = order[i];
            verts[i] = {{corners[k].x, static_cast<float>(height_) - corners[k].y}, {255, 255, 255, a}, uv[k]};
        }
        DrawOp op;
        op.kind = DrawOp::Kind::TexturedTriangles;
        op.clip = CurrentClip();
        op.texture = entry->texture;
        list_.Add(op, verts, 6);
    }

    // Painter
    void FillTriangles(const Vec2* points, std::size_t count, Color color) override {
        const float alpha = color.a * opacity;
        if (alpha <= 0 || count < 3) return;
        const SDL_Color c{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(alpha)};
        vertices_.clear();
        const std::size_t used = count - count % 3;
        for (std::size_t i = 0; i < used; ++i)
            vertices_.push_back({{points[i].x, static_cast<float>(height_) - points[i].y}, c, {0, 0}});
        DrawOp op;
        op.kind = DrawOp::Kind::Triangles;
        op.clip = CurrentClip();
        list_.Add(op, vertices_.data(), vertices_.size());
    }

    // Whole pixels are filled exactly; a fractional edge adds one column or row whose alpha
    // is the part of the pixel covered, so thin ticks land within half a pixel of true.
    void FillScreenRect(Rect r, Color color) override {
        const float alpha = color.a * opacity;
        if (alpha <= 0 || !(r.w > 0) || !(r.h > 0)) return;
        struct Span {
            int from, to;
            float cover;
        };
        auto spans = [](float lo, float hi, float limit, Span out[3]) {
            lo = Snap(std::clamp(lo, -1.0f, limit + 1));
            hi = Snap(std::clamp(hi, -1.0f, limit + 1));
            int n = 0;
            if (!(hi > lo)) return n;
            const float flo = std::floor(lo);
            if (flo == std::floor(hi)) {  // inside one pixel
                out[n++] = {static_cast<int>(flo), static_cast<int>(flo) + 1, hi - lo};
                return n;
            }
            const int whole0 = static_cast<int>(std::ceil(lo)), whole1 = static_cast<int>(std::floor(hi));
            if (lo < static_cast<float>(whole0)) out[n++] = {whole0 - 1, whole0, static_cast<float>(whole0) - lo};
            if (whole1 > whole0) out[n++] = {whole0, whole1, 1};
            if (hi > static_cast<float>(whole1)) out[n++] = {whole1, whole1 + 1, hi - static_cast<float>(whole1)};
            return n;
        };
        Span xs[3], ys[3];
        const int nx = spans(r.x, r.x + r.w, static_cast<float>(width_), xs);
        const int ny = spans(r.y, r.y + r.h, static_cast<float>(height_), ys);
        list_.NoteSolidRect(r, {color.r, color.g, color.b, alpha});
        const SDL_Rect clip = CurrentClip();
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const Uint8 a = ToByte(alpha * xs[i].cover * ys[j].cover);
                if (a == 0) continue;
                DrawOp op;
                op.kind = DrawOp::Kind::Fill;
                op.blend = a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
                op.color = {ToByte(color.r), ToByte(color.g), ToByte(color.b), a};
                op.clip = clip;
                op.rect = {xs[i].from, height_ - ys[j].to, xs[i].to - xs[i].from, ys[j].to - ys[j].from};
                list_.Add(op);
            }
    }

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    // The process's fonts; the layout and fitting (and what the fitting caches) are this
    // renderer's own.
    FontLibrary& fonts_ = FontLibrary::Shared();
    TextLayout layout_{fonts_};
    TextFitter fitter_{layout_};
    TextCache cache_;
    Color background_ = Palette::Light().Of(Tone::Face);
    bool backgroundSet_ = false;
    unsigned fontArrivals_ = FontArrivals::Generation();

    int width_ = 0, height_ = 0;  // output size in pixels, read at the start of each rendering
    std::optional<SDL_Rect> clip_;          // while recording
    std::optional<SDL_Rect> appliedClip_;   // the renderer's clip while drawing
    std::optional<SDL_BlendMode> blend_;
    DisplayList list_;   // the frame being drawn
    DisplayList drawn_;  // what the target shows now: its items only
    std::vector<SDL_Rect> presentAreas_;
    int queued_ = 0;  // primitives issued since the last flush (or about)
    bool keepsPixels_ = false;
    bool softwareWindow_ = false;
    bool redrawAll_ = true;
    std::vector<SDL_Vertex> vertices_;
    bool warnedHugeText_ = false;
};
}  // namespace

std::unique_ptr<Renderer> Renderer::CreateSoftware(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Debug("Offscreen renderer needs a positive size, got " + std::to_string(width) + "x" +
                   std::to_string(height));
        return nullptr;
    }
    // A software renderer on a plain surface needs no video subsystem, so this works with
    // no display and any SDL_VIDEODRIVER.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kTargetFormat);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        Log::Debug(std::string("Could not create the offscreen renderer: ") + SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<SdlRenderer>(surface, renderer);
}

std::unique_ptr<Renderer> Renderer::CreateForWindow(SDL_Window* window) {
    if (!window) return nullptr;
    // Software, like the headless surface: the same pixels in the window as in screenshots,
    // and no GL driver in memory. Frames are drawn only when something changed.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        Log::Debug(std::string("No software renderer, trying any other: ") + SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, 0);
    }
    if (!renderer) {
        Log::Debug(std::string("Could not create a renderer for the window: ") + SDL_GetError());
        return nullptr;
    }
    return std::make_unique<SdlRenderer>(window, renderer);
}

}  // namespace ruler::platform
