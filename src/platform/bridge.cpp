#include "platform/bridge.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>
#include <utility>

#include "platform/address_policy.h"
#include "platform/frame_wake.h"
#include "platform/log.h"
#include "platform/time.h"

extern char** environ;

namespace ruler::platform {
namespace {
struct BridgeState {
    std::mutex mutex;
    std::vector<std::string> pendingToasts;
    std::vector<ToastRecord> toasts;
    std::vector<std::string> urls;
    std::vector<MailRecord> mails;
};
BridgeState& State() {
    static BridgeState s;
    return s;
}
std::atomic<bool> recordOnly{false};
std::atomic<int> targetFrameRate{-1};
std::atomic<bool> quitRequested{false};

bool ProgramExists(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string p(path);
    std::size_t start = 0;
    while (start <= p.size()) {
        const std::size_t end = p.find(':', start);
        const std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// Starts `program arg` without a shell and reaps it on a helper thread, because openers may
// block until the viewer closes.
bool SpawnDetached(const std::string& program, const std::string& arg) {
    if (!ProgramExists(program)) {
        Log::Debug("[Bridge] cannot open: " + program + " is not installed");
        return false;
    }
    std::string prog = program, a = arg;
    char* argv[] = {prog.data(), a.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Log::Debug("[Bridge] could not start " + program);
        return false;
    }
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Log::Debug("[Bridge] the opener reported a failure");
    }).detach();
    return true;
}

// For the log: an address on one line, control characters shown as '?', at most 300 bytes.
std::string Printable(std::string_view address) {
    std::string out(address.substr(0, 300));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    if (address.size() > out.size()) out += "...";
    return out;
}

std::string ReadOsRelease(const std::string& key) {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + "=", 0) != 0) continue;
        std::string v = line.substr(key.size() + 1);
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
        return v;
    }
    return {};
}
}  // namespace

void Bridge::SetRecordOnly(bool on) { recordOnly = on; }
bool Bridge::RecordOnly() { return recordOnly; }

void Bridge::PostToast(std::string text) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.toasts.push_back({Time::FrameCount(), text});
    s.pendingToasts.push_back(std::move(text));
    FrameWake::Notify();  // posted from any thread; the toast view takes it next frame
}

std::vector<std::string> Bridge::TakePendingToasts() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return std::exchange(s.pendingToasts, {});
}

std::vector<ToastRecord> Bridge::Toasts() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.toasts;
}

bool Bridge::OpenUrl(const std::string& url) {
    if (std::string why; !IsOpenableAddress(url, why)) {
        Log::Debug("[Bridge] refused to open \"" + Printable(url) + "\": " + why);
        return false;
    }
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        s.urls.push_back(url);
    }
    if (recordOnly) return true;
    return SpawnDetached("xdg-open", url);
}

std::vector<std::string> Bridge::OpenedUrls() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.urls;
}

std::string Bridge::PercentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string Bridge::MailtoAddress(const std::string& to, const std::string& subject, const std::string& body) {
    // The address part keeps '@'; everything else is encoded.
    std::string encodedTo;
    for (std::size_t start = 0;;) {
        const std::size_t at = to.find('@', start);
        encodedTo += PercentEncode(to.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        encodedTo += '@';
        start = at + 1;
    }
    return "mailto:" + encodedTo + "?subject=" + PercentEncode(subject) + "&body=" + PercentEncode(body);
}

bool Bridge::ComposeMail(const std::string& to, const std::string& subject, const std::string& body) {
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        s.mails.push_back({to, subject, body});
    }
    if (recordOnly) return true;
    const std::string address = MailtoAddress(to, subject, body);
    if (ProgramExists("xdg-email")) return SpawnDetached("xdg-email", address);
    return SpawnDetached("xdg-open", address);
}

std::vector<MailRecord> Bridge::Mails() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.mails;
}

std::string Bridge::AppVersion() { return RULER_VERSION; }

std::string Bridge::DeviceName() {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) return "unknown";
    return host;
}

std::string Bridge::DeviceModel() {
    std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
    std::string model;
    if (std::getline(in, model) && !model.empty()) return model;
    utsname u{};
    return uname(&u) == 0 ? std::string(u.machine) : "unknown";
}

std::string Bridge::OperatingSystemFamily() { return "Linux"; }

std::string Bridge::OperatingSystem() {
    std::string pretty = ReadOsRelease("PRETTY_NAME");
    utsname u{};
    if (uname(&u) == 0) {
        if (!pretty.empty()) pretty += ' ';
        pretty.append(u.sysname).append(" ").append(u.release);
    }
    return pretty.empty() ? "Linux" : pretty;
}

void Bridge::SetTargetFrameRate(int fps) { targetFrameRate = fps; }
int Bridge::TargetFrameRate() { return targetFrameRate; }
void Bridge::Quit() { quitRequested = true; }
bool Bridge::QuitRequested() { return quitRequested; }

void Bridge::ResetForTests() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.pendingToasts.clear();
    s.toasts.clear();
    s.urls.clear();
    s.mails.clear();
    quitRequested = false;
    targetFrameRate = -1;
}

}  // namespace ruler::platform
