// Icons drawn offscreen at the sizes the interface gives them from scale 0.5 up: every
// stroke shows (at least one pixel wide, never lost between pixels), and edges are
// anti-aliased rather than stepped.
#include "ui/icons.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/drawing/renderer.h"
#include "platform/runtime/scene.h"
#include "platform/drawing/widgets.h"

using namespace ruler::platform;

namespace {

struct Ink {
    int dark = 0;     // pixels at least half covered
    int partial = 0;  // pixels neither empty nor full: the anti-aliased edge
};

// Draws the icon black on white in a `side` x `side` pixel box at a fractional position and
// returns the darkness (0 white, 1 black) of pixel (x, y) counted from the box's bottom left.
class IconRaster {
public:
    IconRaster(ruler::ui::IconKind kind, float side) : IconRaster(ruler::ui::MakeIcon(kind), side) {}
    IconRaster(std::shared_ptr<const Sprite> icon, float side)
        : scene_(64, 64), renderer_(Renderer::CreateSoftware(64, 64)) {
        renderer_->SetBackgroundColor({1, 1, 1, 1});
        Node* n = scene_.Root()->CreateChild("icon");
        n->SetLayout({0, 0}, {0, 0}, {0, 0}, {kOrigin, kOrigin}, {side, side});
        auto* image = n->AddComponent<Image>();
        image->SetSprite(std::move(icon));
        image->SetColor({0, 0, 0, 1});
        renderer_->Render(scene_);
        pixels_ = renderer_->ReadPixels();
        side_ = side;
    }
    float Darkness(int x, int y) const {
        const auto px = pixels_.At(static_cast<int>(kOrigin) + x, static_cast<int>(kOrigin) + y);
        return 1.0f - static_cast<float>(px[0]) / 255.0f;
    }
    // Darkness at a point of the unit square.
    float At(float u, float v) const {
        return Darkness(static_cast<int>(u * side_ + 0.3f), static_cast<int>(v * side_ + 0.3f));
    }
    Ink Count() const {
        Ink ink;
        for (int y = -1; y <= static_cast<int>(side_) + 1; ++y)
            for (int x = -1; x <= static_cast<int>(side_) + 1; ++x) {
                const float d = Darkness(x, y);
                if (d >= 0.5f) ++ink.dark;
                if (d > 0.08f && d < 0.92f) ++ink.partial;
            }
        return ink;
    }

private:
    static constexpr float kOrigin = 10.3f;  // off the pixel grid, as a scaled layout puts it
    Scene scene_;
    std::unique_ptr<Renderer> renderer_;
    Renderer::Pixels pixels_;
    float side_ = 0;
};

TEST(Icons, CloseAndSaveReadAtEverySize) {
    // 12 px: a 44-unit close control's icon at scale 0.5; 48: at scale 2.
    for (float side : {12.1f, 14.5f, 24.2f, 48.0f}) {
        SCOPED_TRACE(side);
        const IconRaster close(ruler::ui::IconKind::Close, side);
        // Both strokes of the cross, near each end and through the middle.
        for (auto [u, v] : {std::pair{0.3f, 0.3f}, {0.7f, 0.7f}, {0.7f, 0.3f}, {0.3f, 0.7f}, {0.5f, 0.5f}})
            EXPECT_GT(close.At(u, v), 0.35f) << "cross at " << u << "," << v;
        EXPECT_LT(close.At(0.5f, 0.2f), 0.1f);  // between the arms
        const IconRaster tick(ruler::ui::IconKind::Save, side);
        // The short stroke, the corner and the long stroke's far end.
        for (auto [u, v] : {std::pair{0.25f, 0.43f}, {0.42f, 0.31f}, {0.78f, 0.74f}})
            EXPECT_GT(tick.At(u, v), 0.35f) << "tick at " << u << "," << v;
    }
}

TEST(Icons, EveryIconHasInkAndSoftEdges) {
    using ruler::ui::IconKind;
    for (IconKind kind : {IconKind::Calibrate, IconKind::Segment, IconKind::TwoEdge, IconKind::TwoAxis, IconKind::Level,
                          IconKind::Settings, IconKind::SavedResults, IconKind::Close, IconKind::Save, IconKind::Reset}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const Ink small = IconRaster(kind, 12.1f).Count();
        EXPECT_GE(small.dark, 10);
        const Ink large = IconRaster(kind, 40.3f).Count();
        EXPECT_GT(large.dark, small.dark);
        EXPECT_GT(large.partial, 4);  // anti-aliased
    }
}

TEST(Icons, ArtworkMadeOfPartsDrawsWhereItsPartsAre) {
    // The way a mode draws its own icon: a disc at the left and a bar along the top.
    namespace art = ruler::ui::icon_art;
    const IconRaster icon(ruler::ui::MakeIcon({art::Ring({0.25f, 0.5f}, 0.15f, 0.15f), art::Bar(0.5f, 0.8f, 0.4f, 0.1f)}),
                          40.3f);
    EXPECT_GT(icon.At(0.25f, 0.5f), 0.9f);   // the disc's centre
    EXPECT_GT(icon.At(0.7f, 0.85f), 0.9f);   // the bar
    EXPECT_LT(icon.At(0.7f, 0.5f), 0.05f);   // between them
    EXPECT_LT(icon.At(0.25f, 0.85f), 0.05f); // above the disc
}

}  // namespace
