#pragma once
// Keeps the interface canvas at the interface scale (platform::Display::UiScale): a browser's
// zoom changes the scale while the app runs, and the pages, their texts and their hit areas
// follow at the next frame, as after a resize. The ruler's own view stays one unit a pixel.
#include "platform/runtime/component.h"

namespace ruler::app {

class InterfaceCanvas : public platform::Component {
public:
    const char* ClassName() const override { return "InterfaceCanvas"; }

protected:
    void Awake() override { Follow(); }
    void Update() override { Follow(); }

private:
    void Follow();
};

}  // namespace ruler::app
