#include "platform/world/bridge.h"

#include <atomic>
#include <cstdio>
#include <utility>

#include "platform/world/address_policy.h"
#include "platform/world/bridge_system.h"
#include "platform/runtime/frame_wake.h"
#include "platform/runtime/log.h"
#include "platform/runtime/time.h"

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

// For the log: an address on one line, control characters shown as '?', at most 300 bytes.
std::string Printable(std::string_view address) {
    std::string out(address.substr(0, 300));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    if (address.size() > out.size()) out += "...";
    return out;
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

std::size_t Bridge::ToastCount() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.toasts.size();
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
    return OpenOnSystem(url);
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

MailHandOver MailHandOver::Settled(bool handedOver) { return MailHandOver(handedOver ? State::HandedOver : State::Failed); }
MailHandOver MailHandOver::Pending() { return MailHandOver(State::Pending); }

void MailHandOver::Settle(bool handedOver) const {
    State expected = State::Pending;
    state_->compare_exchange_strong(expected, handedOver ? State::HandedOver : State::Failed, std::memory_order_acq_rel);
    FrameWake::Notify();
}

MailHandOver Bridge::ComposeMail(const std::string& to, const std::string& subject, const std::string& body) {
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        s.mails.push_back({to, subject, body});
    }
    if (recordOnly) return MailHandOver::Settled(true);
    return OpenMailOnSystem(MailtoAddress(to, subject, body));
}

std::vector<MailRecord> Bridge::Mails() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.mails;
}

std::string Bridge::AppVersion() { return RULER_VERSION; }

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
