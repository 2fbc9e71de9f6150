#pragma once
// The app's main screen controller: which measuring mode is on screen, showing and hiding
// each mode's view nodes, handing the ruler's white number strips to the active mode's mask,
// starting the mode, and refreshing the scale after each change.
#include <functional>

#include "platform/runtime/component.h"
#include "platform/runtime/node.h"

namespace ruler::scale {
class Mode0Controller;
}

namespace ruler::modes {

class Mode2Controller;
class Mode3Controller;
class Mode4Controller;
class Mode5Controller;

class MainController : public platform::Component {
public:
    static inline MainController* inst = nullptr;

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
    platform::Node* canvasUI = nullptr;
    platform::Component* androidToastControllerScript = nullptr;
    platform::Component* deleteResultPanelScript = nullptr;
    // Raised in Start, before the plain ruler opens: the app starts its first-run introduction.
    std::function<void()> onStarted;
    // Raised as a mode is asked for, before it opens: the app may show an interstitial ad.
    std::function<void()> onModeChosen;
    platform::Node *mode0Tr = nullptr, *mode0TrAdapt = nullptr;
    platform::Node *mode2Tr = nullptr, *mode2TrAdapt = nullptr;
    platform::Node *mode3Tr = nullptr, *mode3TrAdapt = nullptr;
    platform::Node *mode4Tr = nullptr, *mode4TrAdapt = nullptr;
    platform::Node *mode5Tr = nullptr, *mode5TrAdapt = nullptr;
    platform::Node *mode1Panel = nullptr, *mode1AdaptPanel = nullptr;
    platform::Node* mode1PanelMask = nullptr;
    platform::Node *mode2PanelMaskContain = nullptr, *mode3PanelMaskContain = nullptr,
                   *mode4PanelMaskContain = nullptr;
    scale::Mode0Controller* mode0Controller = nullptr;
    Mode2Controller* mode2Controller = nullptr;
    Mode3Controller* mode3Controller = nullptr;
    Mode4Controller* mode4Controller = nullptr;
    Mode5Controller* mode5Controller = nullptr;

    static void WriteStatics(platform::StateWriter& w);

protected:
    void Awake() override;
    void Start() override;

private:
    void OpenMeasuringPanel(int mode, platform::Node* tr, platform::Node* trAdapt, platform::Node* maskContain);
    static void SetFirstLabelsShown(bool shown);
};

}  // namespace ruler::modes
