#include "platform/world/settings.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/runtime/json_depth.h"
#include "platform/world/input_file.h"
#include "platform/runtime/log.h"

namespace ruler::platform {
namespace {
using Json = nlohmann::json;

// The merged settings object. Written only while loading (before any worker thread runs);
// concurrent reads of a const json are safe.
Json& Store() {
    static Json store = Json::object();
    return store;
}

const Json* Lookup(std::string_view key) {
    const Json& s = Store();
    auto it = s.find(key);
    return it == s.end() ? nullptr : &*it;
}

// The text of one settings file as a JSON object, or nullopt and what is wrong with it.
std::optional<Json> ParseObject(std::string_view text, std::string& problem) {
    if (JsonNestedDeeperThan(text)) {
        problem = std::string("is ") + kJsonTooDeep;
        return std::nullopt;
    }
    Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) problem = "is not valid JSON";
    else if (!parsed.is_object()) problem = "is not a JSON object";
    else return parsed;
    return std::nullopt;
}

// Reads one file as a JSON object. A missing file is not an error (nullopt with empty error).
std::optional<Json> ReadObject(const std::string& path, std::string& error) {
    error.clear();
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return std::nullopt;
    std::string why;
    const std::optional<std::string> text = ReadInputFile(path, why);
    if (!text) {
        error = "cannot read settings file " + path + ": " + why;
        return std::nullopt;
    }
    std::string problem;
    std::optional<Json> parsed = ParseObject(*text, problem);
    if (!parsed) error = "settings file " + path + " " + problem;
    return parsed;
}

// Later files override earlier ones key by key (top level only).
void Overlay(Json& into, const Json& from) {
    for (auto it = from.begin(); it != from.end(); ++it) into[it.key()] = it.value();
}
}  // namespace

bool Settings::Load(const std::string& defaultsPath, const std::string& overlayPath, std::string& error) {
    Json merged = Json::object();
    for (const std::string* path : {&defaultsPath, &overlayPath}) {
        std::optional<Json> obj = ReadObject(*path, error);
        if (!error.empty()) return false;
        if (obj) Overlay(merged, *obj);
        else if (!path->empty()) Log::Debug("settings: no file at " + *path + "; using defaults");
    }
    Store() = std::move(merged);
    return true;
}

void Settings::LoadFromText(std::string_view jsonText) {
    std::string problem;
    std::optional<Json> parsed = ParseObject(jsonText, problem);
    if (!parsed) Log::Debug("settings: the text " + problem + "; using defaults");
    Store() = parsed ? std::move(*parsed) : Json::object();
}

bool Settings::GetBool(std::string_view key, bool fallback) {
    const Json* v = Lookup(key);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

int Settings::GetInt(std::string_view key, int fallback) {
    const Json* v = Lookup(key);
    if (!v || !v->is_number()) return fallback;
    // An integral value written as 45.0 still counts as an integer.
    const double d = v->get<double>();
    if (std::trunc(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return fallback;
    return v->is_number_float() ? static_cast<int>(d) : static_cast<int>(v->get<long long>());
}

double Settings::GetDouble(std::string_view key, double fallback) {
    const Json* v = Lookup(key);
    return v && v->is_number() ? v->get<double>() : fallback;
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) {
    const Json* v = Lookup(key);
    return v && v->is_string() ? v->get<std::string>() : std::string(fallback);
}

std::vector<std::string> Settings::GetStringList(std::string_view key) {
    std::vector<std::string> out;
    const Json* v = Lookup(key);
    if (!v || !v->is_array()) return out;
    for (const Json& item : *v)
        if (item.is_string()) out.push_back(item.get<std::string>());
    return out;
}

}  // namespace ruler::platform
