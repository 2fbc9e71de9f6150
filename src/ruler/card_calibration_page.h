#pragma once
// Calibration against a standard payment or ID card (85.60 mm x 53.98 mm), which is in
// every pocket. The page draws the card's outline at the size the ruler believes, along the
// screen axis its long side fits; the user lays the card on the glass and drags the far short
// edge (`cardEdge`) until the outline matches. The ruler behind follows live. Without a card,
// a line of known pixel length can be measured with a real ruler and its length typed.
// Saving stores "correction" exactly as the calibration mode's save does; closing (or the
// back key) puts the stored factor back.
#include <functional>
#include <optional>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/geometry.h"
#include "platform/runtime/object.h"
#include "platform/drawing/text_field.h"
#include "platform/drawing/widgets.h"

namespace ruler::scale {

class Mode0Controller;

class CardCalibrationPage : public platform::Component {
public:
    static constexpr float kCardLongMm = 85.60f;
    static constexpr float kCardShortMm = 53.98f;
    // How far across the far edge a press takes the handle, in interface units.
    static constexpr float kEdgeReach = 48;
    // Kept free between the controls and the ticks, in interface units.
    static constexpr float kControlsMargin = 8;
    // The factor and the hint under it, in interface units: the least room they take, and
    // the hint's box as built.
    static constexpr float kReadoutHeight = 90;
    static constexpr float kHintHeight = 120;

    static CardCalibrationPage* Current() { return inst_; }

    // Hooks the mode switcher sets: its flag that keeps the measuring modes off the touches
    // (raised while the page is open, put back on close), and its calibration mode, through
    // which a save goes so the mode's own toast confirms it. Either may answer null.
    static inline std::function<bool*()> modesTouchesHeld;
    static inline std::function<Mode0Controller*()> calibrationMode;

    ~CardCalibrationPage() override;
    const char* ClassName() const override { return "CardCalibrationPage"; }
    void DumpState(platform::StateWriter& w) const override;

    // Opens the page over whatever is showing (the calibration mode, the settings page);
    // nothing when the page was not built or is open already.
    static void TryToOpen();
    static bool IsOpen() { return inst_ && inst_->isOpen; }

    void Open();
    // Stores the factor in use, confirms with the calibration's toast and closes.
    void SaveCard();
    // Discards what was not saved and closes.
    void Close();
    // Moves the far short edge by `pixels` (positive: a longer card), as a drag or an arrow
    // key would.
    void NudgeEdge(float pixels);
    // The known-length path: the line measures `length` in the current unit.
    void ApplyKnownLength(float length);

    // The card's long side in pixels for a factor, at the density the ruler uses.
    static float LongSidePixels(float correction);
    // The factor under which the long side measures `pixels`.
    static float CorrectionForLongSide(float pixels);

    // Scene wiring.
    platform::Ref<platform::Node> cardOutline;
    platform::Ref<platform::Node> cardEdge;
    platform::Ref<platform::Node> knownLengthLine;
    platform::Ref<platform::TextField> inputField_KnownLength;
    platform::Ref<platform::Label> knownLengthUnit;
    platform::Ref<platform::Label> cardFactor;
    // The controls above and below the card, kept clear of the strips' numbers.
    platform::Ref<platform::Node> topBlock;
    platform::Ref<platform::Node> bottomBlock;

    bool isOpen = false;
    bool isUpright = false;      // the long side runs down the screen
    float nearEdge = 0;          // screen pixels: the fixed short edge (top when upright, else left)
    float longSide = 0;          // pixels, as drawn now
    float knownLinePixels = 0;   // the known-length line's length in pixels
    bool isDragging = false;
    // The card lies over where the top and bottom strips' numbers stand, so they are hidden
    // while the page is open (the ticks stay and follow the card live).
    bool numbersHidden = false;

protected:
    void Awake() override;
    // Keys: the back key closes, the arrows nudge the far edge.
    void Update() override;
    // Drags of the far edge, by pointer or touch.
    void LateUpdate() override;

private:
    // Lays the page out on the present screen for a card of `cardLong` pixels: its
    // orientation and place, the known-length line, the strips' numbers and the controls.
    void LayOutForScreen(float cardLong);
    // Upright (long side down the screen) or across, for a card of `cardLong` pixels.
    static bool ChooseUpright(float cardLong);
    // The card, in the orientation chosen, reaches where the strips' numbers stand.
    bool ReachesNumbers(float cardLong) const;
    // The controls above and below the card, for a card of `cardLong` pixels.
    void PlaceControls(float cardLong);
    // The scale a control block is drawn at on this screen.
    float BlockScale(const platform::Node& block) const;
    void Layout();
    void SetLongSide(float pixels);
    // The factor and the hint inside the card, clear of the controls above and below it.
    void PlaceReadout(platform::Rect card);
    void ShowFactor();
    void HideWhatIsBehind();
    void RestoreWhatWasBehind();
    bool HitsEdge(platform::Vec2 p) const;
    // Pixels along the long side from a screen position (down the screen when upright).
    float Along(platform::Vec2 p) const { return isUpright ? -p.y : p.x; }
    std::vector<platform::Ref<platform::Node>> hidden_;
    bool savewindowWasOpen_ = false;
    platform::Vec2 laidOutFor_{-1, -1};  // the screen size the page was laid out for
    float dragStart_ = 0;
    float dragStartLongSide_ = 0;
    bool isProvisional_ = false;  // no density was known: the page assumed one
    float provisionalDpi_ = 0;    // the density it assumed

private:
    static inline CardCalibrationPage* inst_ = nullptr;
};

}  // namespace ruler::scale
