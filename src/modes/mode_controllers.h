#pragma once
// The measuring modes' controllers as the mode switcher sees them: each is opened with
// ModeStarted. Their measuring behaviour lives in their own files as it is built.
#include "platform/component.h"

namespace ruler::modes {

// Common shape of a mode controller: a component that the switcher starts.
class ModeController : public platform::Component {
public:
    virtual void ModeStarted() {}
};

class Mode2Controller : public ModeController {
public:
    const char* ClassName() const override { return "Mode2Controller"; }
};
class Mode3Controller : public ModeController {
public:
    const char* ClassName() const override { return "Mode3Controller"; }
};
class Mode4Controller : public ModeController {
public:
    const char* ClassName() const override { return "Mode4Controller"; }
};
class Mode5Controller : public ModeController {
public:
    const char* ClassName() const override { return "Mode5Controller"; }
};

}  // namespace ruler::modes
