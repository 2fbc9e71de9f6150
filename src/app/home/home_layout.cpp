#include "app/home/home_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/world/display.h"
#include "platform/runtime/node.h"
#include "platform/runtime/state_writer.h"
#include "ruler/ruler_canvas.h"

namespace ruler::app {
namespace {
using platform::Vec2;

constexpr Vec2 kButton{128, 100};  // a mode button
constexpr float kColumnGap = 8;
constexpr float kRowGap = 10;
constexpr Vec2 kSwitch{160, 44};
constexpr float kSwitchGap = 14;  // between the switch and the grid
constexpr float kSide = 56;       // a round side button
constexpr float kSideInset = 14;  // from the screen edge, in the phone's layout
constexpr float kMargin = 8;      // kept free next to the strips and the screen edges
// The phone's layout: the grid's box sits 20 units above the middle, the switch 14 units
// above the box.
constexpr float kPhoneLift = 20;
constexpr Vec2 kPhoneGridBox{300, 330};

int Rows(int columns, int buttons) { return (buttons + columns - 1) / columns; }
float GridWidth(int columns) { return static_cast<float>(columns) * kButton.x + static_cast<float>(columns - 1) * kColumnGap; }
float GridHeight(int columns, int buttons) {
    const int rows = Rows(columns, buttons);
    return static_cast<float>(rows) * kButton.y + static_cast<float>(rows - 1) * kRowGap;
}
// The phone layout's box for its two columns: as the phone has it for up to three rows, and
// taller by each row beyond, so a fourth row stays clear of the switch above the box.
Vec2 PhoneGridBox(int buttons) {
    const float room = kPhoneGridBox.y - GridHeight(2, 6);
    return {kPhoneGridBox.x, std::max(kPhoneGridBox.y, GridHeight(2, buttons) + room)};
}
float HeaderHeight(bool sidesInHeader) { return sidesInHeader ? std::max(kSwitch.y, kSide) : kSwitch.y; }
float HeaderWidth(bool sidesInHeader) { return sidesInHeader ? kSwitch.x + 2 * (kColumnGap + kSide) : kSwitch.x; }

// The block's size for an arrangement, margins not included. With the side buttons beside
// the grid, the width runs from screen edge to screen edge (they sit at the edges).
Vec2 BlockSize(int columns, int buttons, bool sidesInHeader) {
    const float gridAndHeader = GridHeight(columns, buttons) + kSwitchGap + HeaderHeight(sidesInHeader);
    if (sidesInHeader) return {std::max(GridWidth(columns), HeaderWidth(true)), gridAndHeader};
    // Centred on the middle, so twice its reach above it (the box is taller than the grid).
    return {GridWidth(columns) + 2 * (kSideInset + kSide + kColumnGap),
            2 * (kPhoneLift + PhoneGridBox(buttons).y / 2 + kSwitchGap + kSwitch.y)};
}
}  // namespace

HomeLayout::Arrangement HomeLayout::Choose(Space space, int buttons) {
    // In order of preference: the phone's layout first, so phones look as they always did;
    // the widest puts every button in one row.
    buttons = std::max(buttons, 1);
    const Arrangement options[] = {{2, false, 1}, {2, true, 1}, {3, true, 1}, {buttons, true, 1}, {1, true, 1}};
    const float w = space.width - 2 * kMargin, h = space.height - 2 * kMargin;
    Arrangement best = options[1];
    best.scale = 0;
    for (const Arrangement& a : options) {
        const Vec2 size = BlockSize(a.columns, buttons, a.sidesInHeader);
        const float width = a.sidesInHeader ? size.x : size.x - 2 * kMargin;  // the phone's layout owns the edges
        if (width <= w && size.y <= h) return a;
        // Too big: how far it would have to shrink.
        const float fit = std::min(w / width, h / size.y);
        if (fit > best.scale) {
            best = a;
            best.scale = fit;
        }
    }
    best.scale = std::max(best.scale, 0.05f);
    return best;
}

void HomeLayout::Layout() {
    const float scale = platform::Display::UiScale();
    const float width = static_cast<float>(platform::Display::Width());
    const float height = static_cast<float>(platform::Display::Height());
    const float depth = scale::RulerCanvas::StripDepth();
    const platform::Vec3 key{width * 100000 + height, scale, depth};
    if (!grid || !(scale > 0) || (key.x == laidOutFor_.x && key.y == laidOutFor_.y && key.z == laidOutFor_.z)) return;
    laidOutFor_ = key;
    current_ = Choose({width / scale, (height - 2 * depth) / scale}, static_cast<int>(modeButtons.size()));
    Apply(current_);
}

void HomeLayout::Apply(const Arrangement& a) {
    platform::Node* gridNode = grid.get();
    if (!gridNode) return;
    const int columns = a.columns;
    const float gridW = GridWidth(columns), gridH = GridHeight(columns, static_cast<int>(modeButtons.size()));
    const float headerH = HeaderHeight(a.sidesInHeader);
    // The grid node is the buttons' box; the header sits above it, so the block is centred
    // by moving the grid down by half the header. The phone's layout keeps its place.
    const float gridY = a.sidesInHeader ? -(kSwitchGap + headerH) / 2 : kPhoneLift;
    gridNode->SetAnchoredPosition({0, gridY * a.scale});
    gridNode->SetSizeDelta(a.sidesInHeader ? Vec2{gridW, gridH} : PhoneGridBox(static_cast<int>(modeButtons.size())));
    gridNode->SetScale({a.scale, a.scale});
    for (std::size_t i = 0; i < modeButtons.size(); ++i) {
        const int row = static_cast<int>(i) / columns, col = static_cast<int>(i) % columns;
        // A short last row is centred.
        const int inRow = std::min(columns, static_cast<int>(modeButtons.size()) - row * columns);
        const float rowW = static_cast<float>(inRow) * kButton.x + static_cast<float>(inRow - 1) * kColumnGap;
        const float x = -rowW / 2 + kButton.x / 2 + static_cast<float>(col) * (kButton.x + kColumnGap);
        const float y = gridH / 2 - kButton.y / 2 - static_cast<float>(row) * (kButton.y + kRowGap);
        if (platform::Node* button = modeButtons[i].get()) button->SetAnchoredPosition({x, y});
    }
    if (platform::Node* sw = unitSwitch.get()) sw->SetAnchoredPosition({0, kSwitchGap + (headerH - kSwitch.y) / 2});
    const float headerMidY = (gridY + gridH / 2 + kSwitchGap + headerH / 2) * a.scale;
    const float sideX = (kSwitch.x / 2 + kColumnGap + kSide / 2) * a.scale;
    for (const auto& [ref, side] : {std::pair{buttonSavedResults, -1.0f}, {buttonSettings, 1.0f}}) {
        platform::Node* node = ref.get();
        if (!node) continue;
        if (a.sidesInHeader) {
            node->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {side * sideX, headerMidY}, {kSide, kSide});
        } else {
            const float edge = side < 0 ? 0.0f : 1.0f;
            node->SetLayout({edge, 0.5f}, {edge, 0.5f}, {edge, 0.5f}, {-side * kSideInset, kPhoneLift}, {kSide, kSide});
        }
        node->SetScale({a.scale, a.scale});
    }
}

void HomeLayout::DumpState(platform::StateWriter& w) const {
    w.Field("columns", current_.columns);
    w.Field("sidesInHeader", current_.sidesInHeader);
    w.Field("scale", current_.scale);
}

}  // namespace ruler::app
