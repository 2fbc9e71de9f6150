#pragma once
// What every mode controller is to the mode switcher: a component it opens with ModeStarted,
// and to the save window: the values it would save.
#include <string>

#include "platform/runtime/component.h"

namespace ruler::scale {

// The values a mode shows, as the save window fills them in: the record kind they make (1 one
// length, 2 two lengths, 3 an angle; 0: the mode saves nothing), as text, and the unit the
// lengths were computed in.
struct ModeValues {
    int kind = 0;
    std::string first;
    std::string second;
    bool isInch = false;
};

class ModeController : public platform::Component {
public:
    virtual void ModeStarted() {}
    virtual ModeValues ValuesToSave() const { return {}; }
};

}  // namespace ruler::scale
