#pragma once
// Calibration mode: a sideways drag anywhere in the working area stretches or shrinks the
// ruler against a real one. The factor is live in RulerCanvas::correction at once; saving
// makes it permanent, leaving without saving puts the stored factor back.
#include <functional>
#include <string>

#include "ruler/fixed_number_text.h"
#include "ruler/mode_controller_base.h"
#include "platform/runtime/geometry.h"
#include "platform/drawing/widgets.h"

namespace ruler::scale {

class Mode0Controller : public ModeController {
public:
    const char* ClassName() const override { return "Mode0Controller"; }
    void DumpState(platform::StateWriter& w) const override;

    // Shows the current factor.
    void ModeStarted() override;
    // Stores the factor, makes it durable and confirms with a toast.
    void SaveCorrection();
    // Back to 1, stored; two toasts (saved, then reset).
    void ResetCorrection();
    // Discards unsaved changes: the stored factor (1 when none) comes back.
    void Exit();

    // Where a press may start a drag: right of the 70-pixel left margin and outside the
    // 70 × 80-pixel box in the top-right corner (screen pixels, origin bottom-left).
    static bool IsInDragZone(platform::Vec2 p);

    // The toast component the mode switcher was given, asked for at each toast; the switcher
    // sets this hook. Without one (or without an answer) the scene's toast component shows it.
    static inline std::function<platform::Component*()> switcherToasts;
    platform::Ref<platform::Label> meterCorrection;

    float startx = 0;
    float scrollx = 0;
    bool isScroll = false;

protected:
    void LateUpdate() override;

private:
    void DragStep(float x);
    void ShowCorrection();
    void Toast(const char* key);
    FixedNumberText numberText;
    float shownCorrection_ = 1;
};

}  // namespace ruler::scale
