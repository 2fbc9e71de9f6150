#pragma once
// Calibration mode: stretches the ruler scale against a real ruler.
#include "modes/mode_controllers.h"

namespace ruler::scale {

class Mode0Controller : public modes::ModeController {
public:
    const char* ClassName() const override { return "Mode0Controller"; }
};

}  // namespace ruler::scale
