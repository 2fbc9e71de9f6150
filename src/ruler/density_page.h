#pragma once
// The page shown while the screen's density is unknown, where the ruler cannot be drawn to
// scale: it says so in the user's language and takes the density typed in dots per inch,
// or leads to calibrating against a card. A plausible answer (20 to 2000) is kept as the
// typed density (ScreenDensity), so later runs start with it, and the ruler is drawn with
// it at once; anything else is refused with a line saying what is wanted. Enter in the
// field applies it too.
#include <optional>
#include <string_view>

#include "platform/runtime/component.h"
#include "platform/runtime/object.h"
#include "platform/drawing/text_field.h"
#include "platform/drawing/widgets.h"

namespace ruler::scale {

class DensityPageScript : public platform::Component {
public:
    const char* ClassName() const override { return "DensityPageScript"; }
    void DumpState(platform::StateWriter& w) const override;

    platform::Ref<platform::TextField> densityField;
    platform::Ref<platform::Label> message;  // the refusal line, hidden until needed

    // Reads the field; true when the density was taken.
    bool Apply();
    // Reads a typed density: digits with one decimal point or comma; nullopt when it is no
    // number or outside 20..2000.
    static std::optional<float> ParseDpi(std::string_view text);

protected:
    void Update() override;
};

// Builds the page (hidden) under the interface canvas; it shows itself while the ruler has
// no density.
void BuildDensityPage(platform::Node& canvasUI);

}  // namespace ruler::scale
