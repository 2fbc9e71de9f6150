#pragma once
// Lays out the plain ruler's controls in the space between the top and bottom strips, for
// any window and density: the mode buttons as a grid of two columns with the unit
// switch above and the settings and saved-results buttons at the sides (the phone's
// layout); where that does not fit, the side buttons join the switch in a row above the
// grid, and the grid reflows to three columns or one row; where nothing fits, the whole block
// is scaled down to fit. Follows every change of the screen size, the canvas scale and the
// strips' depth.
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/geometry.h"

namespace ruler::app {

class HomeLayout : public platform::Component {
public:
    const char* ClassName() const override { return "HomeLayout"; }
    void DumpState(platform::StateWriter& w) const override;

    // Scene wiring: the grid node (centred in this node) holding the mode buttons and the
    // unit switch, and the two side buttons (children of this node).
    platform::Ref<platform::Node> grid;
    std::vector<platform::Ref<platform::Node>> modeButtons;
    platform::Ref<platform::Node> unitSwitch;
    platform::Ref<platform::Node> buttonSavedResults;
    platform::Ref<platform::Node> buttonSettings;

    // The space for controls, in interface units: screen size, strips taken off.
    struct Space {
        float width = 0;
        float height = 0;
    };
    // The arrangement chosen for a space: grid columns, side buttons beside the grid or in
    // the header row, and the scale of the whole block (1 unless nothing fits).
    struct Arrangement {
        int columns = 2;
        bool sidesInHeader = false;
        float scale = 1;
    };
    static Arrangement Choose(Space space, int buttons);

protected:
    void Start() override { Layout(); }
    void Update() override { Layout(); }

private:
    void Layout();
    void Apply(const Arrangement& a);
    platform::Vec3 laidOutFor_{-1, -1, -1};
    Arrangement current_;
};

}  // namespace ruler::app
