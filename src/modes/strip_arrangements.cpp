/*
 * Moves, hides or reparents the number strips of the current RulerCanvas to suit a mode. Each
 * function touches only the strips it names and leaves the others as it found them, so the result
 * also depends on the arrangement before the call. Without a current canvas nothing happens.
 */
#include "modes/strip_arrangements.h"

#include "modes/mode_table.h"
#include "platform/runtime/node.h"
#include "ruler/ruler_canvas.h"

namespace ruler::modes {

using platform::Node;
using scale::RulerCanvas;

namespace {
void Show(Node* n, bool shown) {
    if (n) n->SetActive(shown);
}
// With no mask or no strip the call does nothing, and the strip keeps its present parent.
void MoveInto(Node* n, Node* parent) {
    if (n && parent) n->SetParent(parent, true);
}
}  // namespace

void ArrangeStripsForCalibration(const ModeSlot&, float canvasScale) {
    RulerCanvas* r = RulerCanvas::Current();
    if (!r) return;
    // The shift grows with the canvas scale: 70 at scale 1, 140 at scale 2. It is set as a
    // position, not added, so a repeated call does not move the numbers further.
    const float shift = 70.0f * canvasScale;
    if (r->numbersTopDarkParent) r->numbersTopDarkParent->SetAnchoredPosition({shift, 0});
    if (r->numbersBottomDarkParent) r->numbersBottomDarkParent->SetAnchoredPosition({shift, 0});
}

void ArrangeStripsForSpan(const ModeSlot& slot, float) {
    RulerCanvas* r = RulerCanvas::Current();
    if (!r) return;
    MoveInto(r->numbersTopWhiteParent, slot.maskContain.get());
    MoveInto(r->numbersBottomWhiteParent, slot.maskContain.get());
    // This white copy is not moved into the span's mask, so it is switched off instead.
    Show(r->numbersLeftWhiteParent, false);
}

void ArrangeStripsForTwoAxes(const ModeSlot& slot, float) {
    if (RulerCanvas* r = RulerCanvas::Current()) {
        MoveInto(r->numbersTopWhiteParent, slot.maskContain.get());
        MoveInto(r->numbersLeftWhiteParent, slot.maskContain.get());
        Show(r->numbersLeftDarkParent, true);
        Show(r->numbersLeftWhiteParent, true);
        Show(r->numbersBottomWhiteParent, false);
        Show(r->numbersBottomDarkParent, false);
    }
    // The labels reading 1 would sit where the two strips meet.
    if (!RulerCanvas::isInch) SetFirstLabelsShown(false);
}

void ArrangeStripsForLevel(const ModeSlot&, float) {
    RulerCanvas* r = RulerCanvas::Current();
    if (!r) return;
    Show(r->numbersTopDarkParent, false);
    Show(r->numbersLeftDarkParent, false);
}

// Affects just the front entry of each of the four lists; the bottom strips are left alone. The
// hidden state lasts until a call with true.
void SetFirstLabelsShown(bool shown) {
    RulerCanvas* r = RulerCanvas::Current();
    if (!r) return;
    // Strips without labels yet (the ruler may start after this component) are skipped.
    for (auto* list : {&r->numbersTopWhite, &r->numbersTopDark, &r->numbersLeftWhite, &r->numbersLeftDark})
        if (!list->empty() && list->front().text) list->front().text->SetEnabled(shown);
}

}  // namespace ruler::modes
