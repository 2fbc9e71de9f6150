#pragma once
// The app's main screen controller: which measuring mode is on screen, showing and hiding
// each mode's view nodes, handing the ruler's white number strips to the active mode's mask,
// starting the mode, and refreshing the scale after each change.
#include <functional>
#include <vector>

#include "modes/mode_table.h"
#include "platform/runtime/component.h"
#include "platform/runtime/object.h"
#include "platform/runtime/node.h"
#include "ruler/mode_controller_base.h"

namespace ruler::modes {

class MainController : public platform::Component {
public:
    static MainController* Current() { return inst_; }

    MainController() = default;
    ~MainController() override;
    const char* ClassName() const override { return "MainController"; }

    void SetMode(int mode);
    void CloseMode();
    // What a mode's close control does, for every other way out (the back key): calibration
    // first discards its unsaved factor, then the plain ruler opens.
    void LeaveMode();

    int currentMode = -1;
    bool savewindowIsOpen = false;

    // Scene wiring.
    platform::Ref<platform::Node> canvasUI;
    platform::Ref<platform::Component> androidToastControllerScript;
    platform::Ref<platform::Component> deleteResultPanelScript;
    // Raised in Start, before the plain ruler opens: the app starts its first-run introduction.
    std::function<void()> onStarted;
    // Raised as a mode is asked for, before it opens: the app may show an interstitial ad.
    std::function<void()> onModeChosen;
    // The plain ruler's panels and the mask its white numbers ride in.
    platform::Ref<platform::Node> mode1Panel, mode1AdaptPanel;
    platform::Ref<platform::Node> mode1PanelMask;
    // Every mode of the table, in its order (the app creates the layers).
    std::vector<ModeSlot> slots;

    ModeSlot* Find(Mode mode);
    const ModeSlot* Find(int number) const;
    // The controller of the first mode that has one of class C.
    template <class C>
    C* ControllerOf() const {
        for (const ModeSlot& s : slots)
            if (auto* c = dynamic_cast<C*>(s.controller.get())) return c;
        return nullptr;
    }

    static void WriteStatics(platform::StateWriter& w);

protected:
    void Awake() override;
    void Start() override;


private:
    static inline MainController* inst_ = nullptr;
};

}  // namespace ruler::modes
