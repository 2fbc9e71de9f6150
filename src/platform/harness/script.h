#pragma once
// Headless scripts: JSON Lines, one step per line (blank lines allowed), parsed up front into
// typed steps so a malformed script stops before anything runs. Every error names its line:
// "script line N: ...".
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/harness/calls.h"
#include "platform/world/display.h"
#include "platform/runtime/geometry.h"
#include "platform/runtime/input.h"

namespace ruler::platform {

namespace step {
struct Frames { long long count = 0; };                 // {"frames":N}
struct Wait { double seconds = 0; };                    // {"wait":S}: ceil(S / dt) frames
struct FrameTime { double seconds = 0; };               // {"dt":S}
struct Touches { std::vector<Touch> touches; };         // {"touch":[...]}: 1 frame
struct Drag {                                           // {"drag":{...}}: frames + 2
    int id = 0;
    Vec2 from;
    Vec2 to;
    int frames = 0;
};
struct Pointer { PointerState state; };                 // {"pointer":{...}}: 1 frame
struct Press { std::string name; };                     // {"press":"NAME"}: 2 frames
struct Call {                                           // {"call":"Class.Op","args":[...],"on":"NAME"}
    std::string operation;
    std::vector<CallArg> args;
    std::string on;
};
struct Type { std::string node; std::string text; };    // {"type":{"node":..,"text":..}}
struct BackKey {};                                      // {"key":"back"}: 1 frame
struct DisplayChange {                                  // {"display":{"dpi":[X,Y],"name":".."}}: 1 frame
    Density density;
    std::string name;
};
struct Key { KeyPress key; };                           // {"key":"shift+Right"}: 1 frame
struct Accel { Vec3 value; };                           // {"accel":[X,Y,Z]}
struct Resize { int width = 0; int height = 0; };       // {"resize":[W,H]}: 1 frame, as a window resize
struct Clock { std::string iso; };                      // {"clock":"ISO8601"}
struct Ads { std::string json; };                       // {"ads":{...}}: the object's JSON text
struct Screenshot { std::string file; };                // {"screenshot":"FILE.png"}
struct Dump { std::string file; };                      // {"dump":"FILE.json"}
}  // namespace step

using StepAction = std::variant<step::Frames, step::Wait, step::FrameTime, step::Touches, step::Drag, step::Pointer,
                                step::Press, step::Call, step::Type, step::BackKey, step::Key, step::DisplayChange, step::Accel,
                                step::Resize, step::Clock,
                                step::Ads, step::Screenshot, step::Dump>;

struct ScriptStep {
    int line = 0;  // 1-based line in the file
    StepAction action;
};

// The bounds of a script, so that no step can keep a run busy for days or overflow a count:
// a step runs at most kMaxStepFrames frames (about two days at 60 a second), a whole script
// at most kMaxScriptFrames (about nine days; a couple of minutes of work), and the frame time
// lies between kMinFrameTime and kMaxFrameTime seconds. Runs start at kDefaultFrameTime.
inline constexpr long long kMaxStepFrames = 10'000'000;
inline constexpr long long kMaxScriptFrames = 50'000'000;
inline constexpr double kMinFrameTime = 0.0001;
inline constexpr double kMaxFrameTime = 10;
inline constexpr double kDefaultFrameTime = 1.0 / 60.0;

// Parses a whole script; nullopt and `error` ("script line N: ...") on the first bad line.
// A `wait` is measured against the frame time the steps before it set.
std::optional<std::vector<ScriptStep>> ParseScript(std::string_view text, std::string& error);

// Frames a `wait` of `seconds` takes at frame time `dt`: ceil(seconds / dt), forgiving the
// rounding of a quotient that is a whole number in decimal (2.0 / (1/60) is 120). Anything
// past kMaxStepFrames comes back as kMaxStepFrames + 1.
long long WaitFrames(double seconds, double dt);

// Handlers that subsystems register for script steps the platform cannot act on itself.
class ScriptHooks {
public:
    // Receives the JSON text of an `ads` step's object; returns false and sets `error` to
    // reject it. With no handler, `ads` steps are accepted and ignored.
    using AdsHandler = std::function<bool(const std::string& jsonText, std::string& error)>;
    static void SetAdsHandler(AdsHandler handler) { Ads() = std::move(handler); }
    static const AdsHandler& GetAdsHandler() { return Ads(); }

private:
    static AdsHandler& Ads() {
        static AdsHandler handler;
        return handler;
    }
};

}  // namespace ruler::platform
