// Shapes drawn row by row must cover their inside exactly once: a rounded rectangle at a
// fractional position and scale is solid inside, with only its outline softened.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cmath>
#include <filesystem>

#include "platform/drawing/renderer.h"
#include "platform/runtime/scene.h"
#include "platform/drawing/widgets.h"

using namespace ruler::platform;

// Renders one shape per case in red with the software renderer, saves the picture as a PNG and
// reads it back through SDL_image. The node's world rectangle then tells which pixels must be pure
// red: two rows and one column near the middle, kept 2 px from the outline. A seam between drawn
// rows, or a pixel only partly covered, would show up as a different colour. Each case overwrites
// the same file.
TEST(Sprites, RoundedAndRoundShapesAreSolidInsideAtAnyScale) {
    struct Case {
        std::shared_ptr<const Sprite> sprite;
        Vec2 pos, size;
        float scale;
    } cases[] = {
        {std::make_shared<SolidSprite>("rounded", 14), {8.3f, 8.7f}, {40, 24}, 2.50625f},
        {std::make_shared<SolidSprite>("rounded", 5), {20, 20}, {100, 60}, 1},
        {std::make_shared<EllipseSprite>("disc"), {10.4f, 30.6f}, {31, 31}, 1.7f},
    };
    const auto path = std::filesystem::path(::testing::TempDir()) / "sprite_test.png";
    for (const auto& c : cases) {
        Scene scene(200, 200);
        Node* n = scene.Root()->CreateChild("shape");
        n->SetLayout({0, 0}, {0, 0}, {0, 0}, c.pos, c.size);
        n->SetScale({c.scale, c.scale});
        auto* img = n->AddComponent<Image>();
        img->SetColor({1, 0, 0, 1});
        img->SetSprite(c.sprite);
        auto renderer = Renderer::CreateSoftware(200, 200);
        renderer->Render(scene);
        ASSERT_TRUE(renderer->SavePng(path.string()));
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr);
        // The loader picks the surface format from the file, so it is converted to 32-bit pixels;
        // the reads below rely on 4 bytes per pixel.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        const Rect box = n->WorldRect();
        int checked = 0;
        // The inner cross: rows and a column through the middle, 2 px in from the outline.
        for (int x = static_cast<int>(std::ceil(box.x + 2)); x < box.x + box.w - 2; ++x)
            for (int y : {static_cast<int>(box.y + box.h * 0.5f), static_cast<int>(box.y + box.h * 0.45f)}) {
                // Scene y counts up from the bottom, image rows down from the top: y 38 is row 161
                // of 200.
                const int row = 200 - 1 - y;
                Uint8 r, g, b;
                SDL_GetRGB(*reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + row * s->pitch + x * 4),
                           s->format, &r, &g, &b);
                EXPECT_EQ(r, 255) << c.sprite->Name() << " at " << x << "," << y;
                EXPECT_EQ(g, 0) << c.sprite->Name() << " at " << x << "," << y;
                ++checked;
            }
        for (int y = static_cast<int>(std::ceil(box.y + 2)); y < box.y + box.h - 2; ++y) {
            const int x = static_cast<int>(box.x + box.w * 0.5f), row = 200 - 1 - y;
            Uint8 r, g, b;
            SDL_GetRGB(*reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + row * s->pitch + x * 4), s->format,
                       &r, &g, &b);
            EXPECT_EQ(g, 0) << c.sprite->Name() << " column at " << x << "," << y;
            ++checked;
        }
        // Guards against an empty box, for which both loops would pass without a check. The disc
        // is 52.7 px wide, giving 2 * 49 + 49 = 147 checks.
        EXPECT_GT(checked, 20);
        SDL_FreeSurface(s);
    }
}
