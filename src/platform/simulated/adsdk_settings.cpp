// Reading the simulated network's behaviour from `--ads FILE` and from script steps. Kept
// apart from the network itself so the JSON library is compiled in one place.
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/runtime/json_depth.h"
#include "platform/simulated/adsdk.h"

namespace ruler::platform::adsdk {
namespace {
using nlohmann::json;

std::string TypeName(const json& v) { return v.type_name(); }

// A simulated delay of up to a day: enough for any test of timing, and a bound that keeps
// every due time well inside the clocks' range.
constexpr double kMaxDelaySeconds = 86400;

// Returns "" on success and leaves `out` untouched on failure, so callers test the returned text
// alone.
std::string ReadDelay(const json& v, const char* key, double& out) {
    if (!v.is_number()) return std::string("\"") + key + "\" must be a number of seconds, not " + TypeName(v);
    const double d = v.get<double>();
    // NaN would pass both comparisons, since each is false for it, so finiteness needs its own
    // test. Both ends are allowed: 0 and 86400 pass, 86400.5 does not.
    if (!std::isfinite(d) || d < 0 || d > kMaxDelaySeconds)
        return std::string("\"") + key + "\" must be a number of seconds from 0 to 86400 (a day)";
    out = d;
    return {};
}

std::string ReadOptionalDelay(const json& v, const char* key, std::optional<double>& out) {
    // An explicit null clears a value set earlier, whereas a missing key never gets here and
    // leaves it as it was.
    if (v.is_null()) {
        out.reset();
        return {};
    }
    double d = 0;
    if (std::string e = ReadDelay(v, key, d); !e.empty()) return e + " or null";
    out = d;
    return {};
}

std::string ReadBool(const json& v, const char* key, bool& out) {
    if (!v.is_boolean()) return std::string("\"") + key + "\" must be true or false, not " + TypeName(v);
    out = v.get<bool>();
    return {};
}

std::string ReadReward(const json& v, Reward& out) {
    if (!v.is_object()) return "\"reward\" must be an object like {\"type\": \"coins\", \"amount\": 1}";
    // Starting from the present reward lets one member change alone: {"amount": 5} keeps the type
    // already in `out`. Working on a copy means that an error in the second member does not leave
    // the first one applied.
    Reward r = out;
    for (const auto& [key, value] : v.items()) {
        if (key == "type") {
            if (!value.is_string()) return "\"reward.type\" must be a string";
            r.type = value.get<std::string>();
        } else if (key == "amount") {
            // The type test must come first: get<double>() throws on a value that is not a number.
            if (!value.is_number() || !std::isfinite(value.get<double>())) return "\"reward.amount\" must be a finite number";
            r.amount = value.get<double>();
        } else {
            return "unknown key \"reward." + key + "\" (expected type, amount)";
        }
    }
    out = std::move(r);
    return {};
}

// Applies the object's keys to a copy of `settings` and stores the copy only when every key was
// accepted. Keys not mentioned keep their present value, and the first bad key ends the reading.
std::string ReadSettings(const json& v, NetworkSettings& settings) {
    if (!v.is_object()) return "ad network settings must be a JSON object, not " + TypeName(v);
    NetworkSettings s = settings;
    for (const auto& [key, value] : v.items()) {
        std::string e;
        if (key == "initDelay") e = ReadOptionalDelay(value, "initDelay", s.initDelay);
        else if (key == "loadDelay") e = ReadDelay(value, "loadDelay", s.loadDelay);
        else if (key == "fill") e = ReadBool(value, "fill", s.fill);
        else if (key == "failToShow") e = ReadBool(value, "failToShow", s.failToShow);
        else if (key == "closeAfter") e = ReadOptionalDelay(value, "closeAfter", s.closeAfter);
        else if (key == "reward") e = ReadReward(value, s.reward);
        else if (key == "errorMessage") {
            if (!value.is_string()) e = "\"errorMessage\" must be a string";
            else s.errorMessage = value.get<std::string>();
        } else {
            e = "unknown key \"" + key +
                "\" (expected initDelay, loadDelay, fill, failToShow, closeAfter, reward, errorMessage)";
        }
        if (!e.empty()) return e;
    }
    settings = std::move(s);
    return {};
}

// Nesting is measured on the raw text, before json::parse sees it. With exceptions off, a syntax
// error comes back as a discarded value, which has to be tested before `out` is used.
std::string Parse(std::string_view text, json& out) {
    if (JsonNestedDeeperThan(text)) return kJsonTooDeep;
    out = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (out.is_discarded()) return "not valid JSON";
    return {};
}
}  // namespace

std::string ParseNetworkSettings(std::string_view jsonText, NetworkSettings& settings) {
    json v;
    if (std::string e = Parse(jsonText, v); !e.empty()) return "ad network settings: " + e;
    return ReadSettings(v, settings);
}

// Both keys may appear in one step, and an empty object is refused. `step` is written only after
// every key was read, so an error leaves it alone.
std::string ParseNetworkStep(const json& value, const NetworkSettings& current, NetworkStep& step) {
    if (!value.is_object() || value.empty())
        return "an \"ads\" step takes {\"close\": true} or {\"set\": {...}}";
    NetworkStep s;
    for (const auto& [key, v] : value.items()) {
        if (key == "close") {
            if (!v.is_boolean()) return "\"ads.close\" must be true or false";
            s.close = v.get<bool>();
        } else if (key == "set") {
            // `next` is a complete set of settings, not a list of changes: with a current
            // loadDelay of 2, {"set": {"fill": false}} gives fill false and loadDelay still 2.
            // `current` itself stays as it is.
            NetworkSettings next = current;
            if (std::string e = ReadSettings(v, next); !e.empty()) return "\"ads.set\": " + e;
            s.next = std::move(next);
        } else {
            return "unknown key \"ads." + key + "\" (expected close, set)";
        }
    }
    step = std::move(s);
    return {};
}

// For callers that hold text; the checks on the step's shape are those of the overload above.
std::string ParseNetworkStep(std::string_view jsonText, const NetworkSettings& current, NetworkStep& step) {
    json v;
    if (std::string e = Parse(jsonText, v); !e.empty()) return "\"ads\" step: " + e;
    return ParseNetworkStep(v, current, step);
}

}  // namespace ruler::platform::adsdk
