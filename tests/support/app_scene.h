#pragma once
// The phone the component tests assume, and the app's scene built on it: 1080 x 2400 pixels
// at 400 x 402 dpi, interface scale 2.5, an empty in-memory store.
#include <memory>

#include "app/main_scene.h"
#include "platform/world/display.h"
#include "platform/world/prefs.h"
#include "platform/runtime/scene.h"

namespace test {

inline constexpr int kScreenWidth = 1080;
inline constexpr int kScreenHeight = 2400;

inline void UsePhoneDisplay(bool clearStore = true) {
    using namespace ruler::platform;
    Prefs::OpenInMemory();
    if (clearStore) Prefs::DeleteAll();
    Display::SetDensity(Density{400, 402});
    Display::SetSize(kScreenWidth, kScreenHeight);
    Display::SetUiScale(2.5f);
}

// Builds the app's scene (its creation hooks run); start hooks run too unless `start` is false.
inline std::unique_ptr<ruler::platform::Scene> BuildAppScene(bool start = true) {
    auto scene = std::make_unique<ruler::platform::Scene>(ruler::platform::Display::Width(),
                                                          ruler::platform::Display::Height());
    {
        ruler::platform::Scene::BuildScope build(*scene);
        ruler::app::BuildMainScene(*scene);
    }
    if (start) scene->StartPending();
    return scene;
}

}  // namespace test
