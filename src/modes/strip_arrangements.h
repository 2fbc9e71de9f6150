#pragma once
// How each mode places the ruler's number strips while it is open: which strips show, and
// which mask the white copies ride in. The plain ruler's arrangement is the switcher's own
// (MainController::CloseMode).
namespace ruler::modes {

struct ModeSlot;

// Calibration: the dark numbers move right, clear of the drag zone's edge.
void ArrangeStripsForCalibration(const ModeSlot& slot, float canvasScale);
// Segment and two edges: the top and bottom white copies in the span's mask.
void ArrangeStripsForSpan(const ModeSlot& slot, float canvasScale);
// Two axes: the top and left strips, white copies in the rectangle's mask.
void ArrangeStripsForTwoAxes(const ModeSlot& slot, float canvasScale);
// The level: no top or left numbers.
void ArrangeStripsForLevel(const ModeSlot& slot, float canvasScale);

// The labels reading 1 on the top and left strips (hidden where the two strips meet).
void SetFirstLabelsShown(bool shown);

}  // namespace ruler::modes
