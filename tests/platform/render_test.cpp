// Offscreen rendering checked pixel by pixel: exact and fractional rectangle edges, masks,
// opacity groups, labels with font fallback and direction, rotation, PNG output.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/drawing/font_arrivals.h"
#include "platform/drawing/fonts.h"
#include "platform/drawing/renderer.h"
#include "platform/runtime/scene.h"
#include "platform/drawing/text_fit.h"
#include "platform/drawing/text_layout.h"
#include "platform/drawing/text_metrics.h"
#include "platform/drawing/widgets.h"

using namespace ruler::platform;

namespace {
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

using Rgba = std::array<std::uint8_t, 4>;
constexpr Rgba kWhitePx{255, 255, 255, 255};

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kW = 120, kH = 90;
    RenderTest() : scene_(kW, kH), renderer_(Renderer::CreateSoftware(kW, kH)) {
        renderer_->SetBackgroundColor(kWhite);
    }

    // A node placed by its bottom-left corner in screen pixels.
    Node* Box(Node* parent, Rect r, std::string name = "box") {
        Node* n = parent->CreateChild(std::move(name));
        n->SetLayout({0, 0}, {0, 0}, {0, 0}, {r.x, r.y}, {r.w, r.h});
        return n;
    }
    Node* Fill(Node* parent, Rect r, Color c) {
        Node* n = Box(parent, r);
        n->AddComponent<Image>()->SetColor(c);
        return n;
    }
    Label* Text(Node* parent, Rect r, std::string text, int size = 20, TextAlign align = TextAlign::Center) {
        auto* label = Box(parent, r, "label")->AddComponent<Label>();
        label->SetText(std::move(text));
        label->SetFontSize(size);
        label->SetColor(kBlack);
        label->SetAlign(align);
        return label;
    }
    Renderer::Pixels Draw() {
        renderer_->Render(scene_);
        return renderer_->ReadPixels();
    }
    // How dark a pixel is, 0 (white) to 1 (black), from its red channel.
    static float Ink(const Renderer::Pixels& px, int x, int y) { return 1 - px.At(x, y)[0] / 255.0f; }
    struct Ink2 {
        float total = 0, cx = 0, cy = 0;                   // sum and centroid (pixel centres)
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // bounding box of inked pixels
    };
    static Ink2 InkIn(const Renderer::Pixels& px, Rect r) {
        Ink2 s;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
                const float k = Ink(px, x, y);
                if (k <= 0) continue;
                s.total += k;
                s.cx += k * (x + 0.5f);
                s.cy += k * (y + 0.5f);
                s.x0 = std::min(s.x0, x);
                s.x1 = std::max(s.x1, x);
                s.y0 = std::min(s.y0, y);
                s.y1 = std::max(s.y1, y);
            }
        if (s.total > 0) {
            s.cx /= s.total;
            s.cy /= s.total;
        }
        return s;
    }

    Scene scene_;
    std::unique_ptr<Renderer> renderer_;
};

TEST_F(RenderTest, WholePixelRectIsExactAndBackgroundIsOpaque) {
    renderer_->SetBackgroundColor({0xF7 / 255.0f, 0xF5 / 255.0f, 0xEF / 255.0f, 1});
    Fill(scene_.Root(), {20, 30, 10, 10}, kRed);
    const auto px = Draw();
    ASSERT_EQ(px.width, kW);
    ASSERT_EQ(px.height, kH);
    for (int y = 30; y < 40; ++y)
        for (int x = 20; x < 30; ++x) ASSERT_EQ(px.At(x, y), (Rgba{255, 0, 0, 255})) << x << "," << y;
    const Rgba bg{0xF7, 0xF5, 0xEF, 255};
    for (auto [x, y] : {std::pair{19, 30}, {30, 30}, {20, 29}, {20, 40}, {29, 40}, {0, 0}, {kW - 1, kH - 1}})
        EXPECT_EQ(px.At(x, y), bg) << x << "," << y;
}

// Thin bars at fractional positions: partial columns carry the covered fraction, so the
// bar's ink adds up to its width and its centre lands where it should.
TEST_F(RenderTest, FractionalEdgesCarryCoverage) {
    struct Case {
        float pos, size;
        bool vertical;  // a vertical bar (x edges fractional) or a horizontal one
    } cases[] = {{10.5f, 3, true},    {10.25f, 1, true}, {40.75f, 2.3f, true},
                 {50.4f, 0.4f, true}, {20.5f, 1, false}, {33.3f, 4.5f, false}};
    for (const auto& c : cases) {
        Node* root = scene_.Root();
        Node* bar =
            c.vertical ? Fill(root, {c.pos, 10, c.size, 20}, kBlack) : Fill(root, {10, c.pos, 20, c.size}, kBlack);
        const auto px = Draw();
        // One line across the bar.
        float total = 0, moment = 0;
        for (int i = 0; i < (c.vertical ? kW : kH); ++i) {
            const float k = c.vertical ? Ink(px, i, 15) : Ink(px, 15, i);
            total += k;
            moment += k * (i + 0.5f);
        }
        // Rounding edges to whole pixels would be off by up to half a pixel; coverage keeps
        // the centre within about a tenth (the partial pixels weigh at their centres).
        EXPECT_NEAR(total, c.size, 0.02f) << c.pos;
        EXPECT_NEAR(moment / total, c.pos + c.size / 2, 0.11f) << c.pos;
        bar->Destroy();
        scene_.EndOfFrame();
    }
    // The 3 px bar at 10.5: half, full, full, half.
    Fill(scene_.Root(), {10.5f, 10, 3, 20}, kBlack);
    const auto px = Draw();
    EXPECT_EQ(px.At(9, 15), kWhitePx);
    EXPECT_NEAR(px.At(10, 15)[0], 128, 1);
    EXPECT_EQ(px.At(11, 15)[0], 0);
    EXPECT_EQ(px.At(12, 15)[0], 0);
    EXPECT_NEAR(px.At(13, 15)[0], 128, 1);
    EXPECT_EQ(px.At(14, 15), kWhitePx);
    EXPECT_EQ(px.At(10, 15)[3], 255);
}

TEST_F(RenderTest, MasksClipTheirChildren) {
    Node* mask = Box(scene_.Root(), {20, 20, 40, 30}, "mask");  // screen 20..60 x 20..50
    mask->SetMask(true);
    Fill(mask, {-10, -10, 100, 100}, kBlue);                // much larger than the mask
    Fill(mask, {40, 0, 40, 40}, kBlack)->SetRotation(30);  // triangles, mostly outside the mask
    Node* inner = Box(mask, {30, 20, 40, 40}, "inner");  // screen 50..90 x 40..80, cut to 50..60 x 40..50
    inner->SetMask(true);
    Fill(inner, {-50, -50, 200, 200}, kRed);
    Text(mask, {-20, -20, 80, 30}, "WWWWWWWWWWWW", 24);  // overflows at the sides and the bottom
    const auto px = Draw();
    const Rgba blue{0, 0, 255, 255}, red{255, 0, 0, 255};
    EXPECT_EQ(px.At(22, 45), blue);
    EXPECT_EQ(px.At(45, 22), blue);
    EXPECT_EQ(px.At(58, 30)[0], 0);  // the rotated square where it is inside
    EXPECT_EQ(px.At(50, 40), red);
    EXPECT_EQ(px.At(59, 49), red);
    EXPECT_EQ(px.At(19, 45), kWhitePx);
    EXPECT_EQ(px.At(60, 45), kWhitePx);
    EXPECT_EQ(px.At(55, 50), kWhitePx);
    // The text shows inside the mask and nothing at all shows outside it.
    EXPECT_GT(InkIn(px, {20, 20, 40, 10}).total, 10);
    EXPECT_EQ(InkIn(px, {0, 0, kW, 20}).total, 0);
    EXPECT_EQ(InkIn(px, {0, 0, 20, kH}).total, 0);
    EXPECT_EQ(InkIn(px, {60, 0, kW - 60, kH}).total, 0);
    EXPECT_EQ(InkIn(px, {0, 50, kW, kH - 50}).total, 0);
}

TEST_F(RenderTest, OpacityGroupsMultiplyAndHiddenThingsDrawNothing) {
    struct Case {
        float outer, inner;
        int want;  // red channel of black over white
    } cases[] = {{1, 1, 0}, {0.5f, 1, 128}, {0.5f, 0.5f, 191}, {0, 1, 255}, {1, 0, 255}};
    for (const auto& c : cases) {
        Node* outer = Box(scene_.Root(), {0, 0, kW, kH}, "outer");
        outer->SetOpacity(c.outer);
        Node* inner = Box(outer, {10, 10, 20, 20}, "inner");
        inner->SetOpacity(c.inner);
        Fill(inner, {0, 0, 20, 20}, kBlack);
        const auto px = Draw();
        EXPECT_NEAR(px.At(15, 15)[0], c.want, 1) << c.outer << " " << c.inner;
        EXPECT_EQ(px.At(15, 15)[3], 255);
        outer->Destroy();
        scene_.EndOfFrame();
    }
    Fill(scene_.Root(), {0, 0, 10, 10}, kBlack)->SetActive(false);
    Fill(scene_.Root(), {20, 0, 10, 10}, kBlack)->GetComponent<Image>()->SetEnabled(false);
    Fill(scene_.Root(), {40, 0, 10, 10}, {0, 0, 0, 0});
    Node* parent = Box(scene_.Root(), {60, 0, 10, 10});
    Fill(parent, {0, 0, 10, 10}, kBlack);
    parent->SetActive(false);
    EXPECT_EQ(InkIn(Draw(), {0, 0, kW, kH}).total, 0);
}

TEST_F(RenderTest, RotatedAndRoundedShapesDrawThroughTriangles) {
    Node* diamond = Fill(scene_.Root(), {30, 30, 20, 20}, kBlack);
    diamond->SetPivot({0.5f, 0.5f});
    diamond->SetAnchoredPosition({40, 40});
    diamond->SetRotation(45);
    Node* rounded = Fill(scene_.Root(), {70, 20, 40, 40}, kRed);
    rounded->GetComponent<Image>()->SetSprite(std::make_shared<SolidSprite>("round", 10));
    const auto px = Draw();
    EXPECT_EQ(px.At(40, 40)[0], 0);
    EXPECT_EQ(px.At(40, 52)[0], 0);      // a tip reaches beyond the unrotated square
    EXPECT_EQ(px.At(32, 32), kWhitePx);  // the square's corner is outside the diamond
    EXPECT_EQ(px.At(90, 40), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(px.At(70, 20), kWhitePx);  // rounded-off corner
    EXPECT_EQ(px.At(71, 40), (Rgba{255, 0, 0, 255}));
}

TEST_F(RenderTest, LabelsDrawInsideTheirRectWithAlignment) {
    struct Case {
        TextAlign align;
        int column;  // expected third of the rect, left to right
        int row;     // expected third, bottom to top
    } cases[] = {{TextAlign::TopLeft, 0, 2},
                 {TextAlign::Center, 1, 1},
                 {TextAlign::BottomRight, 2, 0},
                 {TextAlign::Left, 0, 1},
                 {TextAlign::Top, 1, 2}};
    const Rect r{10, 10, 100, 70};
    for (const auto& c : cases) {
        Label* label = Text(scene_.Root(), r, "Hg", 16, c.align);
        const auto px = Draw();
        const auto ink = InkIn(px, {0, 0, kW, kH});
        ASSERT_GT(ink.total, 10) << static_cast<int>(c.align);
        EXPECT_GE(ink.x0, 10);
        EXPECT_LE(ink.x1, 109);
        EXPECT_GE(ink.y0, 10);
        EXPECT_LE(ink.y1, 79);
        EXPECT_EQ(static_cast<int>((ink.cx - r.x) / (r.w / 3)), c.column) << static_cast<int>(c.align);
        EXPECT_EQ(static_cast<int>((ink.cy - r.y) / (r.h / 3)), c.row) << static_cast<int>(c.align);
        label->GetNode()->Destroy();
        scene_.EndOfFrame();
    }
}

TEST_F(RenderTest, LabelSizeFollowsWorldScaleBoldAndLines) {
    // A 60x45 holder centred on the screen with a label filling it, changed one way per case.
    auto inkOf = [&](auto setup) {
        Node* holder = Box(scene_.Root(), {30, 22.5f, 60, 45}, "holder");
        Label* label = Text(holder, {0, 0, 60, 45}, "Ruler", 14);
        setup(holder, label);
        const auto ink = InkIn(Draw(), {0, 0, kW, kH});
        holder->Destroy();
        scene_.EndOfFrame();
        return ink;
    };
    const auto plain = inkOf([](Node*, Label*) {});
    const auto scaled = inkOf([](Node* n, Label*) {
        n->SetAnchoredPosition({0, 0});
        n->SetScale({2, 2});
    });
    const auto bold = inkOf([](Node*, Label* l) { l->SetBold(true); });
    const auto twoLines = inkOf([](Node*, Label* l) { l->SetText("Ruler\nRuler"); });
    const auto wrapped = inkOf([](Node*, Label* l) {
        l->SetText("Ruler Ruler");
        l->SetWrap(true);
    });
    const auto rotated = inkOf([](Node* n, Label*) {
        n->SetPivot({0.5f, 0.5f});
        n->SetAnchoredPosition({kW / 2.0f, kH / 2.0f});
        n->SetRotation(90);
    });
    const auto faded = inkOf([](Node* n, Label*) { n->SetOpacity(0.5f); });
    const auto rotatedFaded = inkOf([](Node* n, Label*) {
        n->SetPivot({0.5f, 0.5f});
        n->SetAnchoredPosition({kW / 2.0f, kH / 2.0f});
        n->SetRotation(90);
        n->SetOpacity(0.5f);
    });
    ASSERT_GT(plain.total, 10);
    EXPECT_NEAR(faded.total, plain.total / 2, plain.total * 0.05f);
    EXPECT_NEAR(rotatedFaded.total, rotated.total / 2, rotated.total * 0.05f);
    const int width = plain.x1 - plain.x0, height = plain.y1 - plain.y0;
    EXPECT_NEAR(scaled.x1 - scaled.x0, 2 * width, 4);
    EXPECT_NEAR(scaled.cx, plain.cx, 2);
    EXPECT_GT(bold.total, plain.total * 1.2f);
    EXPECT_NEAR(twoLines.total, 2 * plain.total, plain.total * 0.1f);
    EXPECT_GT(twoLines.y1 - twoLines.y0, 2 * height);
    EXPECT_NEAR(wrapped.total, 2 * plain.total, plain.total * 0.1f);
    EXPECT_NEAR(wrapped.x1 - wrapped.x0, width, 2);
    EXPECT_GT(wrapped.y1 - wrapped.y0, 2 * height);
    EXPECT_NEAR(rotated.total, plain.total, plain.total * 0.2f);
    EXPECT_NEAR(rotated.y1 - rotated.y0, width, 3);  // reads up the screen
    EXPECT_NEAR(rotated.x1 - rotated.x0, height, 3);
}

TEST_F(RenderTest, LabelsWithOddSizesOrNoTextAreSkipped) {
    Text(scene_.Root(), {0, 0, kW, kH}, "", 20);
    Text(scene_.Root(), {0, 0, kW, kH}, "x", 0);
    Text(scene_.Root(), {0, 0, kW, kH}, "x", -5);
    Text(scene_.Root(), {0, 0, kW, kH}, "x", 5000);
    Text(scene_.Root(), {0, 0, kW, kH}, "x", 20)->SetColor({0, 0, 0, 0});
    EXPECT_EQ(InkIn(Draw(), {0, 0, kW, kH}).total, 0);
}

// Every script the interface ships in draws real glyphs: each sample's ink differs from the
// same count of missing-glyph boxes, which all look alike.
TEST_F(RenderTest, ScriptsFindAFaceThatDrawsThem) {
    FontLibrary fonts;
    struct Case {
        const char32_t* text;
        const char* faceFile;  // part of the face's file name expected to draw it
    } cases[] = {{U"Ab", "DejaVuSans"}, {U"Жё", "DejaVuSans"}, {U"日本", "CJK"},    {U"한국", "CJK"},
                 {U"سم", "Arabic"},     {U"١٢", "Arabic"},     {U"שלום", "Hebrew"}, {U"ไทย", "Thai"}};
    for (const auto& c : cases) {
        for (const char32_t* p = c.text; *p; ++p) {
            const int face = fonts.FaceFor(*p);
            ASSERT_GE(face, 0) << static_cast<unsigned>(*p);
            EXPECT_NE(fonts.FacePath(face).find(c.faceFile), std::string::npos)
                << static_cast<unsigned>(*p) << " -> " << fonts.FacePath(face);
        }
    }
    EXPECT_TRUE(FontLibrary::IsInvisibleFormat(0x200F));
    EXPECT_TRUE(FontLibrary::IsInvisibleFormat(0x061C));
    EXPECT_FALSE(FontLibrary::IsInvisibleFormat(0x200D));  // a joiner shapes the text

    // Arabic-Indic digits with the marks number formatting puts around them still draw.
    Label* label = Text(scene_.Root(), {0, 0, kW, kH}, "\u200F١٢٫٥\u200F", 24);
    EXPECT_GT(InkIn(Draw(), {0, 0, kW, kH}).total, 10);
    label->SetText("日本語");
    EXPECT_GT(InkIn(Draw(), {0, 0, kW, kH}).total, 10);
}

TEST(FontLibrary, MissingFilesAreSkipped) {
    FontLibrary fonts({FontFace{"/nonexistent/None.ttf", "", 0, {}}, FontFace{"DejaVuSans.ttf", "", 0, {}}});
    EXPECT_EQ(fonts.PrimaryFace(), 1);
    EXPECT_EQ(fonts.FaceFor(U'a'), 1);
    EXPECT_EQ(fonts.Get(0, false, 20), nullptr);
    EXPECT_NE(fonts.Get(1, true, 20), nullptr);  // synthetic bold from the regular file

    FontLibrary none({FontFace{"/nonexistent/None.ttf", "", 0, {}}});
    EXPECT_EQ(none.PrimaryFace(), -1);
    EXPECT_EQ(none.FaceFor(U'a'), -1);
    TextLayout layout(none);
    EXPECT_EQ(layout.Render("abc", 20, false, 0, HAlign::Left, {0, 0, 0, 255}), nullptr);
}

// The browser brings a large face's file while the app runs: until then its characters have no
// face; once it is in place and announced, they draw with it and fits made before are measured
// again (not kept from the fonts without it).
TEST(FontLibrary, AFaceWhoseFileArrivesLaterDrawsOnceAnnounced) {
    FontLibrary shipped;
    const int primary = shipped.PrimaryFace();
    if (primary < 0) GTEST_SKIP() << "no font on this machine";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ruler-late-font-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string late = (dir / "Late.ttf").string();
    FontFace face{late, "", 0, {}, {{U'a', U'z'}}};
    FontLibrary fonts({face});
    TextLayout layout(fonts);
    TextFitter fitter(layout);
    EXPECT_EQ(fonts.FaceFor(U'a'), -1);
    const int before = fitter.Fit("abc", 20, false, false, 1000, 100).width;

    std::filesystem::copy_file(shipped.FacePath(primary), late);
    FontArrivals::Arrived();
    EXPECT_EQ(fonts.FaceFor(U'a'), 0);
    EXPECT_EQ(fonts.PrimaryFace(), 0);
    const int after = fitter.Fit("abc", 20, false, false, 1000, 100).width;
    EXPECT_GT(after, before);
    EXPECT_EQ(after, layout.Measure(u"abc", 20, false));
    std::filesystem::remove_all(dir);
}

TEST(TextLayout, RunsFollowBidirectionalOrderWithoutMarks) {
    FontLibrary fonts;
    TextLayout layout(fonts);
    // A number then a unit in a right-to-left line: the unit sits at the left, the digits keep
    // their order, and the direction mark disappears.
    auto runs = layout.Runs(TextLayout::ToUtf16("\u200F١٢٫٥ سم"));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].rightToLeft);
    EXPECT_EQ(runs[0].utf8, " سم");
    EXPECT_EQ(runs[0].script, "Arab");
    EXPECT_FALSE(runs[1].rightToLeft);
    EXPECT_EQ(runs[1].utf8, "١٢٫٥");

    // Mixed faces in one left-to-right line: the space goes with its neighbour.
    runs = layout.Runs(TextLayout::ToUtf16("cm 厘米"));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].utf8, "cm ");
    EXPECT_EQ(runs[1].utf8, "厘米");
    EXPECT_NE(fonts.FacePath(runs[1].face).find("CJK"), std::string::npos);
    EXPECT_FALSE(runs[1].rightToLeft);
}

TEST(TextLayout, LinesBreakAtNewlinesAndWrapAtWordsOrIdeographs) {
    FontLibrary fonts;
    TextLayout layout(fonts);
    auto lines = [&](std::string_view text, int wrap) {
        std::vector<std::string> out;
        for (const auto& l : layout.Lines(text, 20, false, wrap)) out.push_back(TextLayout::ToUtf8(l));
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(lines("one\ntwo\n\nthree", 0), (V{"one", "two", "", "three"}));
    const int word = layout.Measure(u"measure", 20, false);
    EXPECT_EQ(lines("measure measure measure", word + 5), (V{"measure", "measure", "measure"}));
    EXPECT_EQ(lines("measure measure", 10), (V{"measure", "measure"}));  // too-long words keep a line each
    EXPECT_EQ(lines("measure measure", 3 * word), (V{"measure measure"}));
    const int ideograph = layout.Measure(u"日", 20, false);
    EXPECT_EQ(lines("日本語です", 2 * ideograph + 2).size(), 3u);
}

// A pasted megabyte: drawn up to the largest block, one line or wrapped, without laying out
// what cannot show (which took seconds and gigabytes per label). One line shapes at most a
// block's width of code units; wrapped, each shown line is measured a few times while its
// breaks are found, still a small part of the text.
TEST(TextLayout, LongTextIsCutToTheLargestBlockAndStillDraws) {
    FontLibrary fonts;
    TextLayout layout(fonts);
    constexpr int kMax = TextLayout::kMaxSurfaceSide;
    std::string words;
    while (words.size() < (1u << 20)) words += "Desk é 日本 ";
    struct Case {
        const char* name;
        std::string text;
        int wrap;
    } cases[] = {
        {"one line", words, 0},
        {"one word", std::string(1u << 20, 'w'), 0},
        {"emoji", [] { std::string s; while (s.size() < (1u << 20)) s += "😀1"; return s; }(), 0},
        {"wrapped", words, 300},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = TextLayout::LaidOutUnits();
        SDL_Surface* s = layout.Render(c.text, 20, false, c.wrap, HAlign::Left, {0, 0, 0, 255});
        const std::uint64_t laidOut = TextLayout::LaidOutUnits() - before;
        ASSERT_NE(s, nullptr) << c.name;
        if (c.wrap) {
            EXPECT_LE(s->w, c.wrap) << c.name;
            EXPECT_EQ(s->h, kMax) << c.name;
            EXPECT_LT(laidOut, TextLayout::ToUtf16(c.text).size() / 4) << c.name;
        } else {
            EXPECT_EQ(s->w, kMax) << c.name;
            EXPECT_LT(s->h, 100) << c.name;
            EXPECT_LE(laidOut, static_cast<std::uint64_t>(kMax)) << c.name;
        }
        SDL_FreeSurface(s);
    }
    EXPECT_EQ(layout.Lines(words, 20, false, 300, 3).size(), 3u);
    // A field's caret is placed by measuring its text: as far as the block shows, no further.
    const std::uint64_t before = TextLayout::LaidOutUnits();
    EXPECT_EQ(MeasureTextWidth(words, 20, false), kMax);
    EXPECT_LE(TextLayout::LaidOutUnits() - before, static_cast<std::uint64_t>(kMax));
    EXPECT_EQ(MeasureTextWidth("measure", 20, false), layout.Measure(u"measure", 20, false));
    EXPECT_EQ(layout.Lines("a\nb\nc\nd", 20, false, 0, 2), (std::vector<std::u16string>{u"a", u"b"}));
}

TEST_F(RenderTest, PngIsWrittenOpaqueAndResizeTakesANewSize) {
    Fill(scene_.Root(), {0, 0, 10, 10}, kRed);
    renderer_->Render(scene_);
    const auto dir = std::filesystem::temp_directory_path() / ("render_test_" + std::to_string(::getpid()));
    const std::string path = (dir / "sub" / "shot.png").string();
    ASSERT_TRUE(renderer_->SavePng(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, kW);
    EXPECT_EQ(rgba->h, kH);
    const auto* p = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x) ASSERT_EQ(p[y * rgba->pitch + x * 4 + 3], 255);
    const auto* bottomLeft = p + (kH - 1) * rgba->pitch;
    EXPECT_EQ((Rgba{bottomLeft[0], bottomLeft[1], bottomLeft[2], bottomLeft[3]}), (Rgba{255, 0, 0, 255}));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    // A folder that cannot exist (its parent is a file) fails cleanly.
    std::FILE* file = std::fopen((dir / "file").string().c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_FALSE(renderer_->SavePng((dir / "file" / "x.png").string()));
    std::filesystem::remove_all(dir);

    scene_.SetScreenSize(60, 40);
    renderer_->Resize(60, 40);
    Fill(scene_.Root(), {50, 30, 10, 10}, kBlue);
    const auto px = Draw();
    EXPECT_EQ(px.width, 60);
    EXPECT_EQ(px.height, 40);
    EXPECT_EQ(px.At(55, 35), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(px.At(5, 5), (Rgba{255, 0, 0, 255}));
}

TEST(Renderer, SoftwareNeedsAPositiveSize) {
    EXPECT_EQ(Renderer::CreateSoftware(0, 10), nullptr);
    EXPECT_EQ(Renderer::CreateSoftware(10, -1), nullptr);
}

}  // namespace

namespace {
// Emoji come from the colour emoji face, scaled to the line, between the text's own glyphs.
TEST_F(RenderTest, EmojiDrawInColourAtTheTextsSize) {
    if (FontLibrary().FaceFor(U'\U0001F355') < 0) GTEST_SKIP() << "no emoji font installed";
    Text(scene_.Root(), {0, 0, kW, kH}, "a\U0001F355b", 20);
    const auto px = Draw();
    int coloured = 0;
    int top = -1, bottom = kH;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const auto p = px.At(x, y);
            const int spread = std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
            if (spread > 60) {
                ++coloured;
                top = std::max(top, y);
                bottom = std::min(bottom, y);
            }
        }
    EXPECT_GT(coloured, 20);  // not a box, not a black glyph
    EXPECT_LE(top - bottom, 30) << "an emoji about as tall as 20 px text, not the face's own 109 px";
}
}  // namespace
