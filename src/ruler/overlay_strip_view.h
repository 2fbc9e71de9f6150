#pragma once
// The on-screen strip as the user sees and handles it: the strip's face (ticks and numbers
// in its unit, drawn like the main ruler's), a line at the pointer with its reading, a
// dropped marker, the unit and turn controls, and everything the keyboard and pointer do to
// it. Its place on the desktop goes through OverlayHost: the strip's own window in a window
// run, a place on the virtual screen headless. It takes the scale of the monitor it lies
// on, and keeps its place, length, direction and unit in the preferences.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/drawing/widgets.h"
#include "ruler/overlay_strip.h"
#include "ruler/overlay_loupe.h"
#include "ruler/overlay_ticks.h"

namespace ruler::scale {

class OverlayStripView : public platform::Component {
public:
    const char* ClassName() const override { return "OverlayStripView"; }
    static OverlayStripView* Current() { return inst_; }
    ~OverlayStripView() override;

    // Far-end grip: a press this close to the end changes the length instead of moving.
    static constexpr int kGripPixels = 14;

    const OverlayStrip& Strip() const { return strip_; }
    OverlayScale Scale() const { return scale_; }
    // The pointer's distance from zero along the strip, in pixels, and its reading text.
    int PointerAlong() const { return pointerAlong_; }
    const std::string& ReadingText() const { return reading_; }

    // What the controls and keys do.
    void CycleUnit();
    void Turn();
    void CopyReading();
    void SetOpacity(float opacity);
    // The loupe's control: on until pressed again (Shift shows it while held).
    void ToggleLoupe();
    void Close();

    // The dump's "overlay" section.
    static void WriteSection(platform::StateWriter& w);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Build();
    void ReadScale();
    // The strip's default place: 60 % of its monitor's width, centred, a third down.
    OverlayStrip DefaultStrip() const;
    int ThicknessFor(OverlayScale scale) const;
    void Place();
    void FitOnMonitor();
    void Layout();
    void LayoutNumbers(float w, float h);
    void LayoutControls(float w);
    // The far end of a turned strip that holds its controls and reading, in pixels.
    float VerticalFooter() const;
    void HandleKeys();
    void HandlePointer();
    void ShowPointer();
    bool OverControl(platform::DesktopPoint p) const;
    void ShowLoupe();
    // The loupe's side in strip pixels, a whole number of magnified screen pixels (an odd
    // count, so the pointer's pixel is the middle one).
    int LoupeSide() const;
    void Store() const;

    OverlayStrip strip_;
    OverlayScale scale_;
    unsigned long long displayChanges_ = 0;
    int pointerAlong_ = 0;
    std::string reading_;
    // A press on the strip: where it began (desktop), the strip then, and whether it moved
    // or grips the far end.
    struct Press {
        platform::DesktopPoint at;
        OverlayStrip before;
        bool grip = false;
        bool moved = false;
    };
    std::optional<Press> press_;
    // Where the pointer was when it last moved, and when (real seconds), for the polling rate.
    platform::DesktopPoint polledAt_;
    double pointerMovedAt_ = 0;
    std::shared_ptr<OverlayTicks> ticks_;
    platform::Ref<platform::Node> stripNode_;
    platform::Ref<platform::Node> ticksNode_;
    platform::Ref<platform::Node> pointerLine_;
    platform::Ref<platform::Node> markerLine_;
    platform::Ref<platform::Node> unitButton_;
    platform::Ref<platform::Node> turnButton_;
    platform::Ref<platform::Node> loupeButton_;
    platform::Ref<platform::Node> loupeNode_;
    platform::Ref<platform::Label> loupeMessage_;
    std::shared_ptr<OverlayLoupe> loupe_;
    bool loupeOn_ = false;
    // What the loupe last showed: the desktop area read and where it was drawn.
    std::optional<platform::DesktopRect> loupeSource_, loupeDrawn_;
    std::optional<std::pair<int, int>> loupeFor_;  // the pointer it was read for
    platform::Ref<platform::Label> readingLabel_;
    platform::Ref<platform::Label> unitLabel_;
    std::vector<platform::Ref<platform::Label>> numbers_;
    int laidOutW_ = -1, laidOutH_ = -1;
    // The pointer and marker offsets the lines were last laid out for.
    std::optional<std::pair<int, std::optional<int>>> linesShown_;

private:
    static inline OverlayStripView* inst_ = nullptr;
};

}  // namespace ruler::scale
