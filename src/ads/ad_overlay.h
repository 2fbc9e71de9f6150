#pragma once
// The simulated network's ads on screen. While a full-screen ad is open a dark page covers
// the whole app and takes every press, showing the ad's format and a close control that is
// the user's close; a visible banner is a strip at its edge of the screen. The overlay lives
// in the current scene as the last child of the root, made when the first ad is shown.
#include "platform/runtime/component.h"

namespace ruler::platform {
class Node;
class Scene;
}  // namespace ruler::platform

namespace ruler::ads {

class AdOverlay : public platform::Component {
public:
    const char* ClassName() const override { return "AdOverlay"; }

    // Puts the overlay up whenever the network shows a full-screen ad (main thread).
    static void Install();
    // The overlay of `scene`, made on first use.
    static AdOverlay* Ensure(platform::Scene& scene);

    // Matches the nodes to what the network shows now.
    void Sync();

protected:
    void Update() override { Sync(); }
    void LateUpdate() override { Sync(); }

private:
    void Build();
    void Layout();

    platform::Ref<platform::Node> screen_;
    platform::Ref<platform::Node> format_;
    platform::Ref<platform::Node> closeButton_;
    platform::Ref<platform::Node> banner_;
    int laidOutWidth_ = 0;
    int laidOutHeight_ = 0;
};

}  // namespace ruler::ads
