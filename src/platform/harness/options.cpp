#include "platform/harness/options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/runtime/clock.h"
#include "platform/world/input_file.h"
#include "platform/world/system_language.h"
#include "platform/drawing/theme.h"
#include "platform/harness/script.h"
#include "platform/runtime/std_gaps.h"

namespace ruler::platform {
namespace {
Options& CurrentStorage() {
    static Options current;
    return current;
}

struct OptionInfo {
    std::string_view name;
    std::string_view value;  // empty for a flag
    std::string_view help;
};

constexpr OptionInfo kOptions[] = {
    {"--headless", "", "no window; virtual clock; fixed frame time (default 1/60 s)"},
    {"--overlay", "", "the on-screen ruler: a strip on top of other windows (U unit, R turn, arrows\n"
                      "                        move 1 px, 10 with Shift, Alt+arrows length, Ctrl+C copies, Escape closes)"},
    {"--screen", "WxH", "screen size in pixels (headless default 1080x2400)"},
    {"--dpi", "X[xY]", "reported density, 20 to 2000 (default: from the system; headless 400x402)"},
    {"--ui-scale", "S", "interface canvas scale factor (default: in a window the desktop's own scale\n"
                        "                        (Xft.dpi / 96, GDK_SCALE) or else density / 96; headless density / 160)"},
    {"--data-dir", "DIR", "where prefs, analytics and notifications live (created if missing)"},
    {"--lang", "CODE", "the system language a first run chooses from: a number 0..42 or a language\n"
                       "                        code (de, pt-BR, zh-Hant); the table is at the end"},
    {"--theme", "NAME", "light, dark or contrast for this run (default: the stored choice, else the\n"
                        "                        system's; headless runs take the system's as light)"},
    {"--clock", "ISO8601", "local wall-clock time at start, e.g. 2027-03-10T21:00:00 (zone from TZ)"},
    {"--settings", "FILE", "build flags and settings overriding assets/settings.json"},
    {"--ads", "FILE", "simulated ad network behaviour"},
    {"--remote-config", "FILE", "remote configuration values and behaviour"},
    {"--script", "FILE", "JSON Lines of steps, run headless; the run ends after the last step"},
    {"--dump", "FILE", "write the state at the end, as JSON"},
    {"--exit-dump", "FILE", "in a window: write the state as JSON when the window closes"},
    {"--shots", "DIR", "where screenshot and dump steps write (default: the current directory)"},
    {"--tour", "DIR", "headless walk through every screen, one PNG each"},
    {"--list-calls", "", "list every operation a script can call, one a line, and exit"},
    {"--export-results", "FILE|-", "write the saved results as CSV (id,name,kind,value,value2,unit) and exit"},
    {"--help", "", "show this help and exit"},
    {"--version", "", "show the version and exit"},
};

const OptionInfo* FindOption(std::string_view name) {
    for (const OptionInfo& o : kOptions)
        if (o.name == name) return &o;
    return nullptr;
}

// Whole-text number parses: "12abc" and "" are rejected.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
    if (text.empty() || text.front() == '+') return false;
    const auto r = gaps::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc{} && r.ptr == text.data() + text.size();
}

bool ParsePositiveFloat(std::string_view text, float max, float& out) {
    return ParseWhole(text, out) && std::isfinite(out) && out > 0 && out <= max;
}

bool ParseScreen(std::string_view v, Options& o, std::string& error) {
    const std::size_t x = v.find('x');
    int w = 0, h = 0;
    if (x == std::string_view::npos || !ParseWhole(v.substr(0, x), w) || !ParseWhole(v.substr(x + 1), h)) {
        error = "--screen expects WIDTHxHEIGHT in pixels, e.g. 1080x2400, got \"" + std::string(v) + "\"";
        return false;
    }
    if (w < 1 || h < 1 || w > kMaxScreenSide || h > kMaxScreenSide) {
        error = "--screen " + std::string(v) + " is out of range (each side 1.." + std::to_string(kMaxScreenSide) + ")";
        return false;
    }
    o.screenWidth = w;
    o.screenHeight = h;
    o.screenGiven = true;
    return true;
}

bool ParseDpi(std::string_view v, Options& o, std::string& error) {
    const std::size_t x = v.find('x');
    Density d;
    const bool ok = x == std::string_view::npos
                        ? ParseWhole(v, d.xdpi)
                        : ParseWhole(v.substr(0, x), d.xdpi) && ParseWhole(v.substr(x + 1), d.ydpi);
    if (x == std::string_view::npos) d.ydpi = d.xdpi;
    if (!ok || !IsPlausible(d)) {
        error = "--dpi expects X or XxY dots per inch, each from 20 to 2000, e.g. 400x402, got \"" + std::string(v) +
                "\"";
        return false;
    }
    o.dpi = d;
    return true;
}

bool ApplyValue(std::string_view name, std::string_view v, Options& o, std::string& error) {
    if (name == "--screen") return ParseScreen(v, o, error);
    if (name == "--dpi") return ParseDpi(v, o, error);
    if (name == "--ui-scale") {
        float s = 0;
        if (!ParsePositiveFloat(v, 100, s)) {
            error = "--ui-scale expects a positive number up to 100, got \"" + std::string(v) + "\"";
            return false;
        }
        o.uiScale = s;
        return true;
    }
    if (name == "--lang") {
        const std::optional<int> code = LanguageCodeFromText(v);
        if (!code) {
            error = "--lang expects a language number 0.." + std::to_string(kLanguageCount - 1) +
                    " or a language code such as de or pt-BR (see --help), got \"" + std::string(v) + "\"";
            return false;
        }
        o.lang = *code;
        return true;
    }
    if (name == "--theme") {
        if (!Theme::LookNamed(v)) {
            error = "--theme expects light, dark or contrast, got \"" + std::string(v) + "\"";
            return false;
        }
        o.theme = std::string(v);
        return true;
    }
    if (name == "--clock") {
        std::string why;
        const std::optional<double> t = WallClock::ParseLocalIso8601(v, why);
        if (!t) {
            error = "--clock: " + why;
            return false;
        }
        o.clock = t;
        o.clockText = std::string(v);
        return true;
    }
    if (v.empty()) {
        error = std::string(name) + " needs a non-empty value";
        return false;
    }
    std::string* target = name == "--data-dir"        ? &o.dataDir
                          : name == "--settings"      ? &o.settingsPath
                          : name == "--ads"           ? &o.adsPath
                          : name == "--remote-config" ? &o.remoteConfigPath
                          : name == "--script"        ? &o.scriptPath
                          : name == "--dump"          ? &o.dumpPath
                          : name == "--exit-dump"     ? &o.exitDumpPath
                          : name == "--shots"         ? &o.shotsDir
                          : name == "--export-results" ? &o.exportResultsPath
                                                      : &o.tourDir;
    *target = std::string(v);
    return true;
}
}  // namespace

const Options& Options::Current() { return CurrentStorage(); }
void Options::SetCurrent(Options options) { CurrentStorage() = std::move(options); }

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!arg.starts_with("--")) {
            error = "unexpected argument \"" + std::string(arg) + "\" (options start with --; see --help)";
            return std::nullopt;
        }
        const std::size_t eq = arg.find('=');
        const std::string_view name = arg.substr(0, eq);
        const OptionInfo* info = FindOption(name);
        if (!info) {
            error = "unknown option " + std::string(name) + " (see --help)";
            return std::nullopt;
        }
        if (info->value.empty()) {
            if (eq != std::string_view::npos) {
                error = "option " + std::string(name) + " takes no value";
                return std::nullopt;
            }
            if (name == "--headless") o.headless = true;
            else if (name == "--help") o.help = true;
            else if (name == "--list-calls") o.listCalls = true;
            else if (name == "--overlay") o.overlay = true;
            else o.version = true;
            continue;
        }
        std::string_view value;
        if (eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < args.size() && !std::string_view(args[i + 1]).starts_with("--")) {
            value = args[++i];
        } else {
            error = "option " + std::string(name) + " needs a value " + std::string(info->value);
            return std::nullopt;
        }
        if (!ApplyValue(name, value, o, error)) return std::nullopt;
    }
    return o;
}

// --lang's codes, three to a line: number, code, name.
std::string LanguageTable() {
    std::string text = "\nLanguages for --lang (the number or the code):\n";
    int column = 0;
    for (const SystemLanguage& l : SystemLanguages()) {
        char cell[48];
        std::snprintf(cell, sizeof cell, "  %2d %-8.*s%-20.*s", l.code, static_cast<int>(l.tag.size()), l.tag.data(),
                      static_cast<int>(l.name.size()), l.name.data());
        text += cell;
        if (++column % 3 == 0) {
            while (!text.empty() && text.back() == ' ') text.pop_back();
            text += '\n';
        }
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text.back() == '\n' ? text : text + "\n";
}

std::string OptionsHelp() {
    std::string text =
        "usage: ruler [options]\n"
        "A screen ruler at true physical scale. Opens a window when a display exists, else\n"
        "writes the headless tour. Options take their value as the next argument or after '='.\n\n";
    for (const OptionInfo& o : kOptions) {
        std::string left = "  ";
        left += o.name;
        if (!o.value.empty()) {
            left += ' ';
            left += o.value;
        }
        if (left.size() < 24) left.resize(24, ' ');
        else left += "  ";
        text += left + std::string(o.help) + "\n";
    }
    text +=
        "\nKeys in the window:\n"
        "  Escape                back: leaves a measuring mode, closes the open page, dialog or ad\n"
        "  Left Right Up Down    move the dragged edge one pixel (with Shift ten); in calibration\n"
        "                        the factor; in the level without a tilt sensor, tilt (Space: flat);\n"
        "                        in the angle mode, turn the active arm 0.1 degree (Shift: 1)\n"
        "  Tab, Shift+Tab        move the focus over the controls (in the save window: its fields;\n"
        "                        in the angle mode: the other arm)\n"
        "  Enter, Space          press the focused control (in the save window: save, close)\n"
        "  Enter, Space, Right   in the introduction: next page (Escape skips it)\n"
        "  Ctrl+A Ctrl+C Ctrl+V  in a text field: select all, copy, paste (Home, End, Delete too;\n"
        "                        Shift+moves select, Ctrl+Left/Right go by words)\n"
        "  Up Down PageUp        in the saved results: scroll a row or a page (the wheel: a row a\n"
        "  PageDown Home End     step); Home and End: to the top and the bottom\n"
        "  F11                   full screen\n"
        "  Ctrl+Q                quit (saving first)\n";
    char limits[400];
    std::snprintf(limits, sizeof limits,
                  "\nLimits: a file given to --script, --settings, --ads or --remote-config larger than\n"
                  "%llu MiB stops the run (a larger locale table is read as missing). A script's dt lies\n"
                  "between %g and %g seconds, one step runs at most %lld frames and a script %lld.\n",
                  static_cast<unsigned long long>(kMaxInputFileBytes >> 20), kMinFrameTime, kMaxFrameTime,
                  kMaxStepFrames, kMaxScriptFrames);
    return text + limits + LanguageTable();
}

}  // namespace ruler::platform
