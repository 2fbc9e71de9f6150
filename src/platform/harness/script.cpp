#include "platform/harness/script.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "platform/runtime/clock.h"
#include "platform/runtime/json_depth.h"
#include "platform/runtime/keys.h"
#include "platform/harness/options.h"

namespace ruler::platform {
namespace {
using Json = nlohmann::json;

// Thrown inside this file only, caught per line and turned into "script line N: ...".
struct StepError {
    std::string message;
};

[[noreturn]] void Fail(std::string message) { throw StepError{std::move(message)}; }

std::string TypeName(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "a number";
        default: return "an unexpected value";
    }
}

void AllowOnly(const Json& obj, std::string_view where, std::initializer_list<std::string_view> keys) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (std::string_view k : keys) known = known || it.key() == k;
        if (!known) Fail(std::string(where) + ": unknown field \"" + it.key() + "\"");
    }
}

const Json& Member(const Json& obj, std::string_view where, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end()) Fail(std::string(where) + ": missing \"" + key + "\"");
    return *it;
}

double Number(const Json& v, std::string_view what) {
    if (!v.is_number()) Fail(std::string(what) + " must be a number, not " + TypeName(v));
    const double d = v.get<double>();
    if (!std::isfinite(d)) Fail(std::string(what) + " must be finite");
    return d;
}

long long Integer(const Json& v, std::string_view what, long long min, long long max) {
    const double d = Number(v, what);
    if (std::trunc(d) != d) Fail(std::string(what) + " must be a whole number");
    if (d < static_cast<double>(min) || d > static_cast<double>(max))
        Fail(std::string(what) + " must be between " + std::to_string(min) + " and " + std::to_string(max));
    return static_cast<long long>(d);
}

std::string String(const Json& v, std::string_view what, bool allowEmpty = false) {
    if (!v.is_string()) Fail(std::string(what) + " must be a string, not " + TypeName(v));
    std::string s = v.get<std::string>();
    if (s.empty() && !allowEmpty) Fail(std::string(what) + " must not be empty");
    return s;
}

const Json& Object(const Json& v, std::string_view what) {
    if (!v.is_object()) Fail(std::string(what) + " must be an object, not " + TypeName(v));
    return v;
}

Vec2 Point(const Json& v, std::string_view what) {
    if (!v.is_array() || v.size() != 2) Fail(std::string(what) + " must be [x, y]");
    return {static_cast<float>(Number(v[0], what)), static_cast<float>(Number(v[1], what))};
}

constexpr long long kMaxTouchId = 255;

TouchPhase Phase(const Json& v) {
    const std::string s = String(v, "touch phase");
    if (s == "began") return TouchPhase::Began;
    if (s == "moved") return TouchPhase::Moved;
    if (s == "stationary") return TouchPhase::Stationary;
    if (s == "ended") return TouchPhase::Ended;
    if (s == "cancelled" || s == "canceled") return TouchPhase::Canceled;
    Fail("touch phase must be began, moved, stationary, ended or cancelled, not \"" + s + "\"");
}

StepAction ParseTouch(const Json& v) {
    if (!v.is_array()) Fail("touch must be an array of touches, not " + TypeName(v));
    step::Touches t;
    for (const Json& item : v) {
        Object(item, "each touch");
        AllowOnly(item, "touch", {"id", "x", "y", "phase"});
        Touch touch;
        touch.fingerId = static_cast<int>(Integer(Member(item, "touch", "id"), "touch id", 0, kMaxTouchId));
        touch.position = {static_cast<float>(Number(Member(item, "touch", "x"), "touch x")),
                          static_cast<float>(Number(Member(item, "touch", "y"), "touch y"))};
        touch.phase = Phase(Member(item, "touch", "phase"));
        t.touches.push_back(touch);
    }
    return t;
}

StepAction ParseDrag(const Json& v) {
    Object(v, "drag");
    AllowOnly(v, "drag", {"id", "from", "to", "frames"});
    step::Drag d;
    if (v.contains("id")) d.id = static_cast<int>(Integer(v["id"], "drag id", 0, kMaxTouchId));
    d.from = Point(Member(v, "drag", "from"), "drag from");
    d.to = Point(Member(v, "drag", "to"), "drag to");
    d.frames = static_cast<int>(Integer(Member(v, "drag", "frames"), "drag frames", 0, kMaxStepFrames));
    return d;
}

StepAction ParsePointer(const Json& v) {
    Object(v, "pointer");
    AllowOnly(v, "pointer", {"x", "y", "button"});
    step::Pointer p;
    p.state.position = {static_cast<float>(Number(Member(v, "pointer", "x"), "pointer x")),
                        static_cast<float>(Number(Member(v, "pointer", "y"), "pointer y"))};
    const std::string button = String(Member(v, "pointer", "button"), "pointer button");
    if (button == "down") p.state.down = p.state.held = true;
    else if (button == "held") p.state.held = true;
    else if (button == "up") p.state.up = true;
    else if (button != "none") Fail("pointer button must be down, held, up or none, not \"" + button + "\"");
    return p;
}

StepAction ParseCall(const Json& line) {
    AllowOnly(line, "call", {"call", "args", "on"});
    step::Call c;
    c.operation = String(line["call"], "call");
    const std::size_t dot = c.operation.find('.');
    if (dot == 0 || dot == std::string::npos || dot + 1 == c.operation.size())
        Fail("call must name \"Class.Operation\", not \"" + c.operation + "\"");
    if (line.contains("args")) {
        const Json& args = line["args"];
        if (!args.is_array()) Fail("call args must be an array, not " + TypeName(args));
        for (const Json& a : args) {
            if (a.is_boolean()) c.args.emplace_back(a.get<bool>());
            else if (a.is_number()) c.args.emplace_back(Number(a, "call argument"));
            else if (a.is_string()) c.args.emplace_back(a.get<std::string>());
            else Fail("call arguments must be numbers, booleans or strings, not " + TypeName(a));
        }
    }
    if (line.contains("on")) c.on = String(line["on"], "call on");
    return c;
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", s);
    return text;
}

// `frameTime` is the frame time the steps so far have set; a dt step changes it.
StepAction ParseStep(const Json& line, double& frameTime) {
    if (!line.is_object()) Fail("a step is a JSON object like {\"frames\": 1}, not " + TypeName(line));
    if (line.empty()) Fail("empty step; expected one like {\"frames\": 1}");
    if (line.contains("call")) return ParseCall(line);
    if (line.size() != 1) Fail("one step per line; found " + std::to_string(line.size()) + " fields");
    const std::string& key = line.begin().key();
    const Json& v = line.begin().value();
    if (key == "frames") return step::Frames{Integer(v, "frames", 0, kMaxStepFrames)};
    if (key == "wait") {
        const double s = Number(v, "wait");
        if (s < 0 || s > 1e6) Fail("wait must be between 0 and 1000000 seconds");
        if (WaitFrames(s, frameTime) > kMaxStepFrames)
            Fail("wait of " + Seconds(s) + " s at a frame time of " + Seconds(frameTime) + " s is more than " +
                 std::to_string(kMaxStepFrames) + " frames");
        return step::Wait{s};
    }
    if (key == "dt") {
        const double s = Number(v, "dt");
        if (s < kMinFrameTime || s > kMaxFrameTime)
            Fail("dt must be between " + Seconds(kMinFrameTime) + " and " + Seconds(kMaxFrameTime) + " seconds");
        frameTime = s;
        return step::FrameTime{s};
    }
    if (key == "touch") return ParseTouch(v);
    if (key == "drag") return ParseDrag(v);
    if (key == "pointer") return ParsePointer(v);
    if (key == "press") return step::Press{String(v, "press")};
    if (key == "type") {
        Object(v, "type");
        AllowOnly(v, "type", {"node", "text"});
        return step::Type{String(Member(v, "type", "node"), "type node"),
                          String(Member(v, "type", "text"), "type text", true)};
    }
    if (key == "key") {
        const std::string k = String(v, "key");
        if (k == "back") return step::BackKey{};
        std::string why;
        std::optional<KeyPress> press = ParseKeyName(k, why);
        if (!press) Fail("key: " + why);
        return step::Key{std::move(*press)};
    }
    if (key == "display") {
        Object(v, "display");
        AllowOnly(v, "display", {"dpi", "name"});
        const Json& dpi = Member(v, "display", "dpi");
        if (!dpi.is_array() || dpi.size() != 2) Fail("display dpi must be [x, y]");
        step::DisplayChange d;
        d.density = {static_cast<float>(Number(dpi[0], "display dpi")), static_cast<float>(Number(dpi[1], "display dpi"))};
        if (!(d.density.xdpi > 0 && d.density.ydpi > 0 && d.density.xdpi <= 10000 && d.density.ydpi <= 10000))
            Fail("display dpi must be positive and at most 10000");
        d.name = String(Member(v, "display", "name"), "display name");
        return d;
    }
    if (key == "accel") {
        if (!v.is_array() || v.size() != 3) Fail("accel must be [x, y, z]");
        return step::Accel{{static_cast<float>(Number(v[0], "accel x")), static_cast<float>(Number(v[1], "accel y")),
                            static_cast<float>(Number(v[2], "accel z"))}};
    }
    if (key == "resize") {
        if (!v.is_array() || v.size() != 2) Fail("resize must be [width, height] in pixels");
        return step::Resize{static_cast<int>(Integer(v[0], "resize width", 1, kMaxScreenSide)),
                            static_cast<int>(Integer(v[1], "resize height", 1, kMaxScreenSide))};
    }
    if (key == "clock") {
        const std::string iso = String(v, "clock");
        std::string why;
        if (!WallClock::ParseLocalIso8601(iso, why)) Fail("clock: " + why);
        return step::Clock{iso};
    }
    if (key == "ads") return step::Ads{Object(v, "ads").dump()};
    if (key == "screenshot") return step::Screenshot{String(v, "screenshot")};
    if (key == "dump") return step::Dump{String(v, "dump")};
    Fail("unknown step \"" + key + "\"");
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; keep what follows.
std::string JsonMessage(const std::exception& e) {
    std::string m = e.what();
    if (m.starts_with("[json.exception.")) {
        const std::size_t close = m.find("] ");
        if (close != std::string::npos) m.erase(0, close + 2);
    }
    return m;
}

// Frames a step runs; the steps that take one or two frames count as two.
long long StepFrames(const StepAction& action, double frameTime) {
    if (const auto* f = std::get_if<step::Frames>(&action)) return f->count;
    if (const auto* w = std::get_if<step::Wait>(&action)) return WaitFrames(w->seconds, frameTime);
    if (const auto* d = std::get_if<step::Drag>(&action)) return d->frames + 2;
    return 2;
}
}  // namespace

std::optional<std::vector<ScriptStep>> ParseScript(std::string_view text, std::string& error) {
    std::vector<ScriptStep> steps;
    int lineNumber = 0;
    double frameTime = kDefaultFrameTime;
    long long frames = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        if (JsonNestedDeeperThan(line)) {
            error = "script line " + std::to_string(lineNumber) + ": " + kJsonTooDeep;
            return std::nullopt;
        }
        try {
            const Json parsed = Json::parse(line);
            steps.push_back({lineNumber, ParseStep(parsed, frameTime)});
            frames += StepFrames(steps.back().action, frameTime);
            if (frames > kMaxScriptFrames)
                throw StepError{"the script runs more than " + std::to_string(kMaxScriptFrames) + " frames in all"};
        } catch (const Json::exception& e) {
            error = "script line " + std::to_string(lineNumber) + ": not valid JSON: " + JsonMessage(e);
            return std::nullopt;
        } catch (const StepError& e) {
            error = "script line " + std::to_string(lineNumber) + ": " + e.message;
            return std::nullopt;
        }
    }
    return steps;
}

long long WaitFrames(double seconds, double dt) {
    if (!(dt > 0) || !(seconds > 0)) return 0;
    // Checked before the conversion: a quotient past the cap may not fit the integer.
    const double frames = std::ceil(seconds / dt - 1e-9);
    return frames > static_cast<double>(kMaxStepFrames) ? kMaxStepFrames + 1 : static_cast<long long>(frames);
}

}  // namespace ruler::platform
