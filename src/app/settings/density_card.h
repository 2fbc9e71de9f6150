#pragma once
// The settings page's density card: in words and numbers, the density the ruler uses
// (horizontal and vertical), where it came from, the calibration factor and so the pixels
// per centimetre and per inch, with the control that opens the card calibration. It follows
// every change while the page is up (a calibration saved from it, a language change). The
// page's layout places the card and the control; the card sets its own height.
#include <string>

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
    // The card's frame, which grows as the lines take more room.
    platform::Ref<platform::Node> card;

    // Writes the four lines from the ruler's state now.
    void Refresh();

protected:
    void OnEnable() override { Refresh(); }
    void Update() override;

private:
    // Gives each line the rows its text takes at the card's width (a long language's line
    // wraps rather than shrinking past reading), and sizes the card to them.
    void LayOut();

    struct Shown {
        int locale = -1;
        float dpi = -1;
        float correction = -1;
        int source = -1;
        bool operator==(const Shown&) const = default;
    };
    Shown shown_;
    float laidOutWidth_ = -1;
    std::string laidOutTexts_;
};

// The card, top-anchored on `page`, and the control that opens the card calibration.
platform::Node* BuildDensityCard(platform::Node& page);
platform::Node* BuildCardCalibrationControl(platform::Node& page);

}  // namespace ruler::app
