#pragma once
// The measuring modes, one row each: the number scripts and the dump know it by, the names of
// its layers and its home-page button, its icon and text, its tour picture, what it saves,
// and the functions that build its pages and place the ruler's number strips for it. The
// home grid, the switcher, the save window and the tour go through this table; a new mode is
// a row here plus its own files.
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/runtime/geometry.h"
#include "platform/runtime/object.h"
#include "ui/icons.h"

namespace ruler::platform {
class Node;
}
namespace ruler::scale {
class ModeController;
}

namespace ruler::modes {

class MainController;
struct ModeEntry;

// The numbers MainController.SetMode takes and the dump's currentMode shows; 1 is the plain
// ruler (no mode open), -1 before the switcher starts.
enum class Mode : int { Calibration = 0, Plain = 1, Segment = 2, TwoEdges = 3, TwoAxes = 4, Level = 5, Angle = 6 };

constexpr int ModeNumber(Mode mode) { return static_cast<int>(mode); }

// One mode in the scene: its row, its two layers, the container its shaded panel's mask
// shows the white strips in (where it has one) and its controller.
struct ModeSlot {
    const ModeEntry* entry = nullptr;
    platform::Ref<platform::Node> tr{};
    platform::Ref<platform::Node> adapt{};
    platform::Ref<platform::Node> maskContain{};
    platform::Ref<scale::ModeController> controller{};
};

// What a mode's page builder is handed: its slot holds its two layers; the builder adds the
// controller to the pixel layer, fills both layers and may set the slot's mask container.
struct ModePageContext {
    MainController& main;
    ModeSlot& slot;
    platform::Vec2 screen;
};

struct ModeEntry {
    Mode mode;
    // Its layers are <layerName>Tr (pixel-exact, under the strips) and <layerName>TrAdapt
    // (the interface layer).
    const char* layerName;
    const char* buttonName;  // its home-page button's node
    // Draws its home button's icon (a mode may keep its artwork in its own file).
    std::shared_ptr<const platform::Sprite> (*makeIcon)();
    const char* buttonText;  // the button's text until the locale tables fill it
    const char* textKey;
    const char* tourShot;  // the name of its picture in the tour
    // The record kind its save control saves (1 one length, 2 two lengths, 3 an angle), as
    // the save window and the store know it; 0: no save control.
    int saveKind;
    // The tour shows it after every other page, so the pictures before keep their numbers.
    bool tourShotLast;
    // Tab and Shift+Tab are the mode's own keys while it is open, not the focus ring's.
    bool takesTab;
    scale::ModeController* (*buildPages)(const ModePageContext& context);
    // Moves and shows the strips as the mode wants them, after its layers are shown.
    void (*arrangeStrips)(const ModeSlot& slot, float canvasScale);
    // Adds what the mode's home button needs beyond a click (may be null).
    void (*dressHomeButton)(platform::Node& button);
};

// Every mode in number order, the order of their layers in the scene.
std::span<const ModeEntry> ModeTable();
// The modes as the home page's grid shows them, in reading order.
std::vector<const ModeEntry*> HomeGridOrder();
// The row for a mode number; null for the plain ruler and unknown numbers.
const ModeEntry* FindMode(int number);

}  // namespace ruler::modes
