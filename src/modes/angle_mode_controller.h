#pragma once
// Angle mode (a protractor): a pivot with two arms; a finger or the pointer drags the arm end
// or the pivot nearest to where it lands, the arrows turn the active arm by 0.1 degree (1 with
// Shift) and Tab makes the other arm active. The angle between the arms (0 to 180 degrees)
// shows beside the pivot to a tenth of a degree, over a protractor of true size.
#include <memory>
#include <string>

#include "modes/measuring_mode.h"
#include "platform/drawing/widgets.h"
#include "platform/runtime/object.h"

namespace ruler::modes {

class WedgeArtwork;

class AngleModeController : public MeasuringMode {
public:
    const char* ClassName() const override { return "AngleModeController"; }
    void DumpState(platform::StateWriter& w) const override;

    // Puts the pivot near the bottom-left, arm 0 pointing right and arm 1 at 60 degrees.
    void ModeStarted() override;
    scale::ModeValues ValuesToSave() const override { return {3, angleText, {}, false}; }

    // The protractor's radius, in calibrated centimetres.
    static constexpr float kRadiusCm = 2.5f;
    // The angle between two directions (degrees), 0 to 180.
    static double AngleBetween(double a, double b);
    // A direction in degrees normalised to [0, 360).
    static double Normalized(double degrees);

    // Scene wiring.
    platform::Ref<platform::Node> pivotTr;  // at the pivot; the arms and the protractor hang from it
    platform::Ref<platform::Node> protractor;
    platform::Ref<platform::Node> wedge;
    std::shared_ptr<WedgeArtwork> wedgeArtwork;
    platform::Ref<platform::Node> arms[2];
    platform::Ref<platform::Node> armEnds[2];
    platform::Ref<platform::Label> angleLabel;

    // The pivot in screen pixels (y up); each arm's direction (degrees, counter-clockwise from
    // pointing right) and length (pixels).
    platform::Vec2 pivot;
    double armDegrees[2] = {0, 60};
    float armLength[2] = {0, 0};
    int activeArm = 1;
    // What the drag holds: 0 or 1 an arm's end, 2 the pivot; -1 nothing.
    int dragHandle = -1;
    // The reading, rounded to a tenth of a degree, and its text in the locale's numbers.
    double angleDegrees = 0;
    std::string angleText;

protected:
    void LateUpdate() override;
    void DragStart(platform::Vec2 position) override;
    void Drag(platform::Vec2 position) override;

private:
    platform::Vec2 ArmEnd(int arm) const;
    float RadiusPixels() const;
    float StartAlong(float length, float share) const;
    void HandleKeys();
    void Place();
    bool placedOnce_ = false;
    // What was last placed, so an unchanged frame costs nothing.
    platform::Vec2 shownPivot_;
    double shownDegrees_[2] = {-1, -1};
    float shownLength_[2] = {-1, -1};
    float shownRadius_ = -1;
    int shownActive_ = -1;
};

}  // namespace ruler::modes
