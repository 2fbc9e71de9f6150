#pragma once
// Keeps a control of the scaled interface clear of the top strip's numbers: the node,
// anchored at the top, sits `gap` interface units below the strip's depth, which follows
// the density, the unit, the calibration and the canvas scale.
#include "platform/runtime/component.h"

namespace ruler::scale {

class BelowTopStrip : public platform::Component {
public:
    const char* ClassName() const override { return "BelowTopStrip"; }
    float gap = 8;

protected:
    void Start() override { Place(); }
    void Update() override { Place(); }

private:
    void Place();
};

}  // namespace ruler::scale
