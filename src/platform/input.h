#pragma once
// The input the app sees during one frame: a touch list, the primary pointer, the
// accelerometer and the back key, in screen pixels (origin bottom-left, y up). The window
// or the script fills one snapshot per frame; components read it.
#include <vector>

#include "platform/geometry.h"

namespace ruler::platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
};

struct PointerState {
    Vec2 position;
    bool down = false;  // went down this frame (and is held)
    bool held = false;
    bool up = false;    // released this frame
};

class Input {
public:
    static const std::vector<Touch>& Touches() { return touches_; }
    static int TouchCount() { return static_cast<int>(touches_.size()); }
    static const Touch& GetTouch(int i) { return touches_.at(static_cast<std::size_t>(i)); }

    // The primary pointer as the app reads it: the mouse, plus the first touch while
    // touch-to-pointer emulation is on.
    static bool GetMouseButtonDown() { return Pointer().down; }
    static bool GetMouseButton() { return Pointer().held; }
    static bool GetMouseButtonUp() { return Pointer().up; }
    static Vec2 MousePosition() { return Pointer().position; }
    static PointerState Pointer();
    // The mouse alone, without touch emulation: what the button dispatch reads next to the
    // touch list, so one finger is never counted twice.
    static PointerState RawMouse() { return mouse_; }

    static Vec3 Acceleration() { return acceleration_; }
    static bool BackKeyDown() { return backKey_; }

    static bool SimulateMouseWithTouches() { return simulateMouseWithTouches_; }
    static void SetSimulateMouseWithTouches(bool on) { simulateMouseWithTouches_ = on; }

    // Written by the window or the script runner, once per frame.
    static void SetFrame(std::vector<Touch> touches, PointerState mouse, bool backKey) {
        touches_ = std::move(touches);
        mouse_ = mouse;
        backKey_ = backKey;
    }
    static void SetAcceleration(Vec3 a) { acceleration_ = a; }
    static void Clear() {
        touches_.clear();
        mouse_ = {mouse_.position, false, false, false};
        backKey_ = false;
    }
    static void Reset() {
        Clear();
        mouse_ = {};
        acceleration_ = {};
        simulateMouseWithTouches_ = true;
    }

private:
    static inline std::vector<Touch> touches_;
    static inline PointerState mouse_;
    static inline Vec3 acceleration_;
    static inline bool backKey_ = false;
    static inline bool simulateMouseWithTouches_ = true;
};

}  // namespace ruler::platform
