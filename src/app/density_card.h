#pragma once
// The settings page's density card: in words and numbers, the density the ruler uses
// (horizontal and vertical), where it came from, the calibration factor and so the pixels
// per centimetre and per inch, with the control that opens the card calibration. It follows
// every change while the page is up (a calibration saved from it, a language change).
#include "platform/runtime/component.h"
#include "platform/runtime/object.h"
#include "platform/drawing/widgets.h"

namespace ruler::platform {
class Node;
}

namespace ruler::app {

class DensityCardScript : public platform::Component {
public:
    const char* ClassName() const override { return "DensityCardScript"; }

    platform::Ref<platform::Label> densityValues;
    platform::Ref<platform::Label> densitySource;
    platform::Ref<platform::Label> densityFactor;
    platform::Ref<platform::Label> densityScale;

    // Writes the four lines from the ruler's state now.
    void Refresh();

protected:
    void OnEnable() override { Refresh(); }
    void Update() override;

private:
    struct Shown {
        int locale = -1;
        float dpi = -1;
        float correction = -1;
        int source = -1;
        bool operator==(const Shown&) const = default;
    };
    Shown shown_;
};

// The card at `y` (from the page's top) and the card-calibration control under it.
void BuildDensityCard(platform::Node& page, float y);

}  // namespace ruler::app
