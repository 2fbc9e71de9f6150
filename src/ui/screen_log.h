#pragma once
// The on-screen debug log. Lines may come from any thread (the ad network's among them);
// they are queued and the text label is refreshed on the main thread.
#include <string>

#include "platform/runtime/component.h"
#include "platform/runtime/node.h"
#include "platform/drawing/widgets.h"

namespace ruler::ui {

class ScreenLog : public platform::Component {
public:
    static inline bool canWriteLog = false;
    static ScreenLog* Current() { return inst_; }  // the first one registered
    static std::string log;

    ~ScreenLog() override;
    const char* ClassName() const override { return "ScreenLog"; }

    static void Log(const std::string& m);
    static void Log(const std::string& tag, const std::string& m);
    void ButtonShowHidePress();

    platform::Ref<platform::Label> text;
    platform::Ref<platform::Node> logView;

    // Applies queued lines (main thread); the component does it every frame.
    static void Drain();
    static void ResetForTests();

protected:
    void Awake() override;
    void Update() override { Drain(); }

private:
    static inline ScreenLog* inst_ = nullptr;
};

}  // namespace ruler::ui
