/*
 * Builds the angle mode's nodes and hands them to AngleModeController, which does all later
 * placing. Everything drawn for the angle hangs from one pivot node, so moving that node carries
 * the protractor, wedge, arms and reading along. Images take no raycasts here, because the
 * controller finds the dragged handle by distance.
 */
#include "modes/angle_mode_views.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "modes/angle_mode_controller.h"
#include "modes/main_controller.h"
#include "modes/mode_views.h"
#include "modes/protractor_artwork.h"
#include "platform/runtime/node.h"
#include "platform/world/display.h"
#include "ruler/ruler_canvas.h"
#include "platform/drawing/palette.h"
#include "ui/ui_factory.h"

namespace ruler::modes {

using platform::Node;
using platform::Vec2;


namespace {
// At the pivot: a point anchor, so children place themselves around it.
constexpr ui::Anchor kAtPivot{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
// An arm starts at the pivot and turns about it.
constexpr ui::Anchor kArm{{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}};
// The reading hangs below the pivot, centred under it.
constexpr ui::Anchor kBelowPivot{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}};

Node* Dot(Node& parent, const char* name, float radius, platform::Paint color) {
    auto* img = ui::MakeImage(parent, name, kAtPivot, {0, 0}, {radius * 2, radius * 2}, color, radius);
    img->SetRaycastTarget(false);
    return img->GetNode();
}
}  // namespace

scale::ModeController* BuildAnglePages(const ModePageContext& c) {
    auto& mode = *c.slot.tr.get()->AddComponent<AngleModeController>();
    mode.mainController = &c.main;
    Node* pivot = ui::MakeNode(*c.slot.tr.get(), "pivotTr", ui::kBottomLeft, {0, 0}, {0, 0});
    mode.pivotTr = pivot;
    // The controller and the wedge image share this artwork, so a later SetWedge changes what the
    // image shows.
    mode.wedgeArtwork = std::make_shared<WedgeArtwork>();
    const platform::Paint shade(platform::Tone::Accent, 0.25f);
    // Zero size until Place sets the wedge and the protractor to twice the calibrated radius.
    auto* wedge = ui::MakeImage(*pivot, "wedge", kAtPivot, {0, 0}, {0, 0}, shade);
    wedge->SetSprite(mode.wedgeArtwork);
    wedge->SetRaycastTarget(false);
    mode.wedge = wedge->GetNode();
    auto* protractor = ui::MakeImage(*pivot, "protractor", kAtPivot, {0, 0}, {0, 0}, platform::Tone::Ink);
    protractor->SetSprite(std::make_shared<ProtractorArtwork>());
    protractor->SetRaycastTarget(false);
    mode.protractor = protractor->GetNode();
    const char* armNames[] = {"armA", "armB"};
    const char* endNames[] = {"armAEnd", "armBEnd"};
    // The index matches armDegrees and armLength: 0 is armA, 1 is armB. Place stretches each bar
    // from zero to its length and softens the inactive arm's colour.
    for (int arm = 0; arm < 2; ++arm) {
        auto* bar = ui::MakeImage(*pivot, armNames[arm], kArm, {0, 0}, {0, 3}, platform::Tone::Accent);
        bar->SetRaycastTarget(false);
        mode.arms[arm] = bar->GetNode();
    }
    for (int arm = 0; arm < 2; ++arm) mode.armEnds[arm] = Dot(*pivot, endNames[arm], 11, platform::Tone::Accent);
    Dot(*pivot, "pivotDot", 7, platform::Tone::Ink);
    // At scale 1.5 the font is 45 and the label box 270 by 58.5; at 0.3 the rounded 9 is raised to
    // 12.
    const int font = std::max(12, static_cast<int>(std::lround(30 * platform::Display::UiScale())));
    mode.angleLabel = ui::MakeLabel(*pivot, "angleText", kBelowPivot, {0, -14},
                                    {static_cast<float>(font) * 6, static_cast<float>(font) * 1.3f}, "", font,
                                    platform::Tone::Ink, platform::TextAlign::Center);
    mode.angleLabel->SetBold(true);
    MakeCloseButton(*c.slot.adapt.get());
    return &mode;
}

// Neither argument is used: the numbers are reached through the current canvas, and without one
// nothing happens.
void ArrangeStripsForAngle(const ModeSlot&, float) {
    scale::RulerCanvas* r = scale::RulerCanvas::Current();
    if (r && r->numbersBottomDarkParent) r->numbersBottomDarkParent->SetActive(false);
}

}  // namespace ruler::modes
