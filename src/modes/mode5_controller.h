#pragma once
// The bubble level: two tube bubbles (x and y), a circular bubble moving in both axes, guide
// lines that turn towards it when it is off centre, and the raw x and y acceleration. The
// bubbles follow the accelerometer with a fixed smoothing of 0.3 per frame.
#include "ruler/fixed_number_text.h"
#include "ruler/mode_controller_base.h"
#include "platform/drawing/widgets.h"
#include "platform/runtime/object.h"

namespace ruler::locale {
class LocaleComponent;
}

namespace ruler::modes {

class Mode5Controller : public scale::ModeController {
public:
    const char* ClassName() const override { return "Mode5Controller"; }
    void DumpState(platform::StateWriter& w) const override;

    // Nothing to reset: the bubbles carry on from where they were.
    void ModeStarted() override;

    // The signed angle in degrees from straight up to `p`: positive when p lies to the left
    // (p.x <= 0), 0 for a vector too short to have a direction.
    static float SignedAngleFromUp(platform::Vec2 p);

    // Scene wiring.
    platform::Ref<platform::Node> xbubbleTr;
    platform::Ref<platform::Node> ybubbleTr;
    platform::Ref<platform::Node> cbubbleTr;
    platform::Ref<platform::Node> linesTr;
    platform::Ref<platform::Label> xText;
    platform::Ref<platform::Label> yText;
    // The hint under the level: lay the phone flat, or, without a tilt sensor, the keys.
    platform::Ref<locale::LocaleComponent> hint;

    float xtarget = 0;
    float x = 0;
    float ytarget = 0;
    float y = 0;

protected:
    // While the level is open it wants the accelerometer (a browser starts its sensor then).
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // The hint that fits the sensor: lay the phone flat, or the keys that tilt it.
    void ShowHint();
    // Whether a sensor reports, or may still report (a browser waiting for one).
    static bool SensorHintFits();
    bool hintForSensor = false;
    // Writes a reading into its label only when the reading changed (an idle frame formats nothing).
    void ShowReading(platform::Label* label, float reading, float& shown, bool& isShown);
    scale::FixedNumberText numberText;
    float xShown = 0, yShown = 0;
    bool isXShown = false, isYShown = false;
};

}  // namespace ruler::modes
