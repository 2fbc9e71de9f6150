#pragma once
// What every mode controller is to the mode switcher: a component it opens with ModeStarted.
#include "platform/runtime/component.h"

namespace ruler::scale {

class ModeController : public platform::Component {
public:
    virtual void ModeStarted() {}
};

}  // namespace ruler::scale
