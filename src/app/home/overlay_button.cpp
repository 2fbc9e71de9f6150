/*
 * Puts a round button on the home page that launches the on-screen ruler, with a small component
 * on it that keeps it above the bottom strip. OpenOverlay hands the launch this run's data folder
 * and density, each only where it is set.
 */
#include "app/home/overlay_button.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/harness/options.h"
#include "platform/runtime/component.h"
#include "platform/runtime/node.h"
#include "platform/world/display.h"
#include "platform/world/bridge.h"
#include "platform/world/overlay_launch.h"
#include "ruler/ruler_canvas.h"
#include "ui/ui_factory.h"

namespace ruler::app {
namespace {
constexpr float kInset = 14;

// Keeps the control just above the bottom strip, whose depth follows the ruler's scale.
class AboveBottomStrip : public platform::Component {
public:
    const char* ClassName() const override { return "AboveBottomStrip"; }

protected:
    void Start() override { Place(); }
    void Update() override { Place(); }

private:
    void Place() {
        const float scale = platform::Display::UiScale();
        // Without a positive scale the division below has no meaning, so the button stays where it
        // is.
        if (!(scale > 0)) return;
        // The strip's depth is in pixels and the position in interface units: a depth of 90 at
        // scale 1.5 gives 60 + 14 = 74.
        const float y = scale::RulerCanvas::StripDepth() / scale + kInset;
        if (y == placedAt_) return;
        placedAt_ = y;
        GetNode()->SetAnchoredPosition({-kInset, y});
    }
    float placedAt_ = -1;
};
}  // namespace

void AddOverlayButton(platform::Node& homePanel) {
    if (platform::Bridge::RecordOnly() || !platform::CanLaunchOverlay()) return;
    platform::Button* button =
        ui::MakeRoundButton(homePanel, "buttonOverlay", {{1, 0}, {1, 0}, {1, 0}}, {-kInset, kInset}, 44,
                            ui::IconKind::OnScreen, "", [] { OpenOverlay(); });
    button->GetNode()->AddComponent<AboveBottomStrip>();
}

bool OpenOverlay() {
    const platform::Options& o = platform::Options::Current();
    std::vector<std::string> args;
    if (!o.dataDir.empty()) args.insert(args.end(), {"--data-dir", o.dataDir});
    if (o.dpi) {
        char dpi[64];
        // %g drops trailing zeros, so 96 by 96 is passed as 96x96; two such numbers fit well
        // within the 64 bytes.
        std::snprintf(dpi, sizeof dpi, "%gx%g", static_cast<double>(o.dpi->xdpi), static_cast<double>(o.dpi->ydpi));
        args.insert(args.end(), {"--dpi", dpi});
    }
    return platform::LaunchOverlay(args);
}

}  // namespace ruler::app
