/*
 * Switches the ruler between inches and centimetres and draws the control for it. Start reads the
 * two label paints, then applies the stored unit by the same path as a click. Apply recolours the
 * labels, swaps the sprite, updates the ruler and stores the choice. The current unit lives in
 * RulerCanvas::isInch, not in this component.
 */
#include "ruler/button_inch_cm_script.h"

#include <algorithm>

#include "platform/drawing/painter.h"
#include "platform/runtime/state_writer.h"
#include "ruler/ruler_canvas.h"
#include "platform/drawing/theme.h"
#include "platform/harness/script_surface.h"
#include "config/settings_table.h"

namespace ruler::scale {

namespace {
class SwitchArtwork : public platform::Sprite {
public:
    explicit SwitchArtwork(bool inch) : Sprite(inch ? "switchInch" : "switchCm"), inch_(inch) {}
    // Three nested pills, each radius shrinking with its inset so the ends stay round. In a 100 by
    // 40 rect the radii are 20, 18 and 16, and the knob is 42 by 32, starting 4 from the left for
    // centimetres or 54 for inches. Only the knob takes the tint.
    void Draw(platform::Painter& p, const platform::Affine& t, platform::Rect r, platform::Color tint) const override {
        const float rad = r.h * 0.5f;
        platform::SolidSprite border("border", rad), face("face", rad - 2), knob("knob", rad - 4);
        border.Draw(p, t, r, platform::Theme::Colors().Of(platform::Tone::Accent));
        face.Draw(p, t, {r.x + 2, r.y + 2, r.w - 4, r.h - 4}, platform::Theme::Colors().Of(platform::Tone::Field));
        const float half = r.w * 0.5f;
        knob.Draw(p, t, {r.x + (inch_ ? half : 0) + 4, r.y + 4, half - 8, r.h - 8}, tint);
    }

private:
    bool inch_;
};
}  // namespace

std::shared_ptr<const platform::Sprite> ButtonInchCmScript::MakeSwitchArtwork(bool inchSelected) {
    return std::make_shared<SwitchArtwork>(inchSelected);
}

void ButtonInchCmScript::Start() {
    const platform::Label* inchLabel = textInch.get();
    const platform::Label* cmLabel = textCm.get();
    // Has to come before the first Apply, which recolours both labels: the scene shows centimetres
    // selected, so the inch label still has the unselected paint.
    c1 = inchLabel ? inchLabel->GetColor() : platform::Color{};
    c2 = cmLabel ? cmLabel->GetColor() : platform::Color{};
    if (config::stored::isInch.Get()) OnButtonInchClick();
    else OnButtonCmClick();
}

void ButtonInchCmScript::Apply(bool inch) {
    if (auto* label = textInch.get()) label->SetColor(inch ? c2 : c1);
    if (auto* label = textCm.get()) label->SetColor(inch ? c1 : c2);
    if (auto* img = image.get()) img->SetSprite(inch ? buttonSpriteFlip : buttonSprite);
    // Set before the two updates, so that they work with the new unit.
    RulerCanvas::isInch = inch;
    RulerCanvas::UpdateRulerValues();
    RulerCanvas::UpdateRulerView();
    config::stored::isInch.Set(inch);
}

void ButtonInchCmScript::OnButtonInchClick() { Apply(true); }
void ButtonInchCmScript::OnButtonCmClick() { Apply(false); }

void ButtonInchCmScript::DumpState(platform::StateWriter& w) const {
    w.Field("isInch", RulerCanvas::isInch);
    const platform::Image* img = image.get();
    w.Field("sprite", img && img->GetSprite() ? std::string_view(img->GetSprite()->Name()) : std::string_view{});
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kButtonInchCmScriptSurface = platform::ScriptSurface("ButtonInchCmScript")
    .Op("OnButtonInchClick", &ButtonInchCmScript::OnButtonInchClick)
    .Op("OnButtonCmClick", &ButtonInchCmScript::OnButtonCmClick);
}  // namespace

}  // namespace ruler::scale
