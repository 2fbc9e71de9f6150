#pragma once
// The two-state control that chooses centimetres or inches: sets the ruler's unit, redraws
// the scale at once and keeps the choice for the next start.
#include <memory>

#include "platform/runtime/component.h"
#include "platform/drawing/sprite.h"
#include "platform/drawing/widgets.h"

namespace ruler::scale {

class ButtonInchCmScript : public platform::Component {
public:
    const char* ClassName() const override { return "ButtonInchCmScript"; }

    void OnButtonInchClick();
    void OnButtonCmClick();

    // Scene wiring: the scene shows the control in the centimetre state.
    platform::Ref<platform::Image> image;
    platform::Ref<platform::Label> textInch;
    platform::Ref<platform::Label> textCm;
    std::shared_ptr<const platform::Sprite> buttonSprite;      // centimetre state
    std::shared_ptr<const platform::Sprite> buttonSpriteFlip;  // inch state
    platform::Paint c1{};  // unselected unit's paint, captured at start
    platform::Paint c2{};  // selected unit's paint, captured at start

    void DumpState(platform::StateWriter& w) const override;

    // Artwork of the control: a pill with the selected half filled with the accent.
    static std::shared_ptr<const platform::Sprite> MakeSwitchArtwork(bool inchSelected);

protected:
    void Start() override;

private:
    void Apply(bool inch);
};

}  // namespace ruler::scale
