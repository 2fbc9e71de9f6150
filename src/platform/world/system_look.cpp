#include "platform/world/system_look.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/world/program_output.h"
#include "platform/world/input_file.h"

namespace ruler::platform {
namespace {
namespace fs = std::filesystem;

std::thread reader;
std::atomic<bool> readerDone{false};
std::atomic<bool> stopping{false};
bool listening = false;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

bool HasSessionBus() {
    if (!Env("DBUS_SESSION_BUS_ADDRESS").empty()) return true;
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    std::error_code ec;
    return !runtime.empty() && fs::exists(fs::path(runtime) / "bus", ec);
}

// One key of the portal's appearance settings, through whichever bus tool there is.
std::optional<unsigned> PortalSetting(const std::string& key) {
    for (auto&& argv : {std::vector<std::string>{"gdbus", "call", "--session", "--timeout", "2", "--dest",
                                                 "org.freedesktop.portal.Desktop", "--object-path",
                                                 "/org/freedesktop/portal/desktop", "--method",
                                                 "org.freedesktop.portal.Settings.Read", "org.freedesktop.appearance",
                                                 key},
                        std::vector<std::string>{"busctl", "--user", "call", "org.freedesktop.portal.Desktop",
                                                 "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
                                                 "Read", "ss", "org.freedesktop.appearance", key}}) {
        if (stopping) return std::nullopt;
        if (auto n = SystemLook::PortalNumber(FirstLineOf(argv))) return n;
    }
    return std::nullopt;
}

bool GtkPrefersDark() {
    if (SystemLook::NamesDark(Env("GTK_THEME"))) return true;
    for (const char* key : {"color-scheme", "gtk-theme"}) {
        if (stopping) return false;
        if (SystemLook::NamesDark(FirstLineOf({"gsettings", "get", "org.gnome.desktop.interface", key}))) return true;
    }
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() && !Env("HOME").empty()) config = Env("HOME") + "/.config";
    if (config.empty()) return false;
    for (const char* dir : {"gtk-4.0", "gtk-3.0"}) {
        std::string why;
        const std::optional<std::string> text = ReadInputFile(fs::path(config) / dir / "settings.ini", why, true);
        if (text && SystemLook::SettingsIniPrefersDark(*text)) return true;
    }
    return false;
}

Look AskDesktop() {
    if (HasSessionBus()) {
        const std::optional<unsigned> scheme = PortalSetting("color-scheme");
        const std::optional<unsigned> contrast = PortalSetting("contrast");
        if (contrast == 1u) return Look::Contrast;
        if (scheme == 1u) return Look::Dark;
        if (scheme == 2u) return Look::Light;
    }
    return GtkPrefersDark() ? Look::Dark : Look::Light;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (std::isspace(static_cast<unsigned char>(s.front())) || s.front() == '\'' || s.front() == '"'))
        s.remove_prefix(1);
    while (!s.empty() && (std::isspace(static_cast<unsigned char>(s.back())) || s.back() == '\'' || s.back() == '"'))
        s.remove_suffix(1);
    return s;
}
}  // namespace

std::optional<Look> SystemLook::Immediate() { return std::nullopt; }

void SystemLook::StartReading() {
    if (reader.joinable()) {
        if (!readerDone) return;  // still asking
        reader.join();
    }
    if (!listening) Listen();
    listening = true;
    stopping = false;
    readerDone = false;
    reader = std::thread([] {
        const Look look = AskDesktop();
        if (!stopping) Report(look);
        readerDone = true;
    });
}

void SystemLook::StopReading() {
    stopping = true;
    if (reader.joinable()) reader.join();
}

std::optional<unsigned> SystemLook::PortalNumber(std::string_view reply) {
    // gdbus: "(<<uint32 1>>,)" (Read) or "(<uint32 1>,)" (ReadOne); busctl: "v v u 1" or "v u 1".
    std::size_t at = reply.find("uint32 ");
    if (at != std::string_view::npos) at += 7;
    else if (const std::size_t u = reply.rfind("u "); u != std::string_view::npos && reply.starts_with("v "))
        at = u + 2;
    else
        return std::nullopt;
    unsigned value = 0;
    std::size_t digits = 0;
    while (at < reply.size() && std::isdigit(static_cast<unsigned char>(reply[at])) && digits < 9) {
        value = value * 10 + static_cast<unsigned>(reply[at++] - '0');
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
}

bool SystemLook::NamesDark(std::string_view value) {
    const std::string v = Lower(Trim(value));
    return v == "prefer-dark" || v.ends_with("-dark") || v.ends_with(":dark");
}

bool SystemLook::SettingsIniPrefersDark(std::string_view text) {
    bool dark = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string key = Lower(Trim(line.substr(0, eq)));
        const std::string value = Lower(Trim(line.substr(eq + 1)));
        if (key == "gtk-application-prefer-dark-theme") dark = dark || value == "1" || value == "true";
        if (key == "gtk-theme-name") dark = dark || NamesDark(value);
    }
    return dark;
}

}  // namespace ruler::platform
