#pragma once
// The input the app sees during one frame: a touch list, the primary pointer, the
// accelerometer, the back key and the keys pressed, in screen pixels (origin bottom-left,
// y up). The window or the script fills one snapshot per frame; components read it.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/geometry.h"

namespace ruler::platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
};

// Modifier bits of a key press.
enum KeyMod : int { kModNone = 0, kModShift = 1, kModCtrl = 2, kModAlt = 4 };

// One key that went down this frame: its name as SDL spells it ("Escape", "Right", "A",
// "F11") and the modifiers held with it. Auto-repeat counts as another press.
struct KeyPress {
    std::string name;
    int mods = kModNone;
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
    // Whether a real accelerometer feeds Acceleration (the window sets it when it opens one;
    // a browser once the first reading arrives).
    static bool HasAccelerometer() { return hasAccelerometer_; }
    static void SetHasAccelerometer(bool on) { hasAccelerometer_ = on; }
    // Whether something reads the accelerometer now (the level while it is open). A platform
    // whose sensor costs power, wakes the loop or needs the user's permission (a browser) runs
    // it only then; the desktop window keeps its sensor open all the time.
    static bool AccelerometerWanted() { return accelerometerWanted_; }
    static void SetAccelerometerWanted(bool on) { accelerometerWanted_ = on; }
    // Mouse wheel steps this frame, vertical: positive away from the user (the content above
    // comes into view), negative towards. The pointer's position says where.
    static float WheelSteps() { return wheel_; }
    static void SetWheel(float steps) { wheel_ = steps; }
    // Whether a sensor may still report though none has yet: a browser that has a motion API
    // and is waiting for the user's permission or for its first reading. Until that wait ends
    // without one, the level speaks of the sensor rather than of the keys.
    static bool AccelerometerAwaited() { return accelerometerAwaited_; }
    static void SetAccelerometerAwaited(bool on) { accelerometerAwaited_ = on; }
    // Whether the press in progress would, released where it is, open something that wants the
    // accelerometer (a finger on the level's button). A platform that may ask the user for the
    // sensor only in the handler of the press's own end (a browser) asks there.
    static bool AccelerometerAboutToBeWanted() { return accelerometerAboutToBeWanted_; }
    static void SetAccelerometerAboutToBeWanted(bool on) { accelerometerAboutToBeWanted_ = on; }
    static bool BackKeyDown() { return backKey_; }
    // Whether this frame's back key was taken by a page that answered it. A platform whose
    // back action leaves the app when nothing answers (a browser's history) reads it at the
    // frame's end.
    static bool BackKeyTaken() { return backKeyTaken_; }
    // The keys pressed this frame, in order. A key the focused text field took for editing
    // is not among them.
    static const std::vector<KeyPress>& KeysDown() { return keys_; }
    // Whether `name` (any case) went down this frame with exactly the modifiers `mods`.
    static bool GetKeyDown(std::string_view name, int mods = kModNone);
    // Takes the back key for this frame, so that only the topmost page answers it.
    static bool TakeBackKey() {
        if (!backKey_) return false;
        backKey_ = false;
        backKeyTaken_ = true;
        return true;
    }

    static bool SimulateMouseWithTouches() { return simulateMouseWithTouches_; }
    static void SetSimulateMouseWithTouches(bool on) { simulateMouseWithTouches_ = on; }

    // Written by the window or the script runner, once per frame.
    static void SetFrame(std::vector<Touch> touches, PointerState mouse, bool backKey) {
        touches_ = std::move(touches);
        mouse_ = mouse;
        backKey_ = backKey;
        backKeyTaken_ = false;
    }
    static void SetKeys(std::vector<KeyPress> keys) { keys_ = std::move(keys); }
    static void SetAcceleration(Vec3 a) { acceleration_ = a; }
    static void Clear() {
        ClearPointers();
        backKey_ = false;
        backKeyTaken_ = false;
        keys_.clear();
    }
    // No touch and no pointer button this frame; keys stay.
    static void ClearPointers() {
        touches_.clear();
        wheel_ = 0;
        mouse_ = {mouse_.position, false, false, false};
    }
    static void Reset() {
        Clear();
        mouse_ = {};
        acceleration_ = {};
        hasAccelerometer_ = false;
        accelerometerWanted_ = false;
        accelerometerAwaited_ = false;
        accelerometerAboutToBeWanted_ = false;
        simulateMouseWithTouches_ = true;
    }

private:
    static inline std::vector<Touch> touches_;
    static inline PointerState mouse_;
    static inline Vec3 acceleration_;
    static inline float wheel_ = 0;
    static inline bool backKey_ = false;
    static inline bool backKeyTaken_ = false;
    static inline std::vector<KeyPress> keys_;
    static inline bool hasAccelerometer_ = false;
    static inline bool accelerometerWanted_ = false;
    static inline bool accelerometerAwaited_ = false;
    static inline bool accelerometerAboutToBeWanted_ = false;
    static inline bool simulateMouseWithTouches_ = true;
};

}  // namespace ruler::platform
