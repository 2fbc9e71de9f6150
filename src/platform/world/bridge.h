#pragma once
// The phone services the app calls, in their desktop form: toasts drawn in the window,
// addresses opened with the desktop's opener, mail handed to the mail program as a mailto:
// address, device facts from the system, frame pacing and quitting. Headless runs record
// addresses and mails instead of opening them, for the dump.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ruler::platform {

struct ToastRecord {
    long long frame = 0;
    std::string text;
};

struct MailRecord {
    std::string to, subject, body;
};

// How handing a mail to the mail program went, as it becomes known. The program may fail at
// once (none installed, or the desktop's composer finds no way to write a mail and exits
// with an error) or keep running while the user writes; one that is still running after a
// short while, or has ended well, has taken the mail. Copies share one outcome; the system
// side settles it from any thread and wakes the window loop.
class MailHandOver {
public:
    enum class State { Pending, HandedOver, Failed };
    static MailHandOver Settled(bool handedOver);
    static MailHandOver Pending();
    State Get() const { return state_->load(std::memory_order_acquire); }
    void Settle(bool handedOver) const;

private:
    explicit MailHandOver(State s) : state_(std::make_shared<std::atomic<State>>(s)) {}
    std::shared_ptr<std::atomic<State>> state_;
};

class Bridge {
public:
    // Headless: record instead of starting programs.
    static void SetRecordOnly(bool recordOnly);
    static bool RecordOnly();

    // Toasts: any thread may request one; the frame loop drains them to the toast view.
    static void PostToast(std::string text);
    static std::vector<std::string> TakePendingToasts();
    static std::vector<ToastRecord> Toasts();
    static std::size_t ToastCount();

    // Opens an address in the desktop's browser (detached, argument vector, never a shell).
    // Only http, https, mailto and market addresses are opened (see address_policy.h);
    // others are refused with one log line and not recorded. Returns false when refused or
    // when the opener could not be started; the failure is logged.
    static bool OpenUrl(const std::string& url);
    static std::vector<std::string> OpenedUrls();

    // Hands a mail to the mail program as a percent-encoded mailto: address. Recorded first
    // in every run; a headless run hands nothing over and reports it handed over.
    static MailHandOver ComposeMail(const std::string& to, const std::string& subject, const std::string& body);
    static std::vector<MailRecord> Mails();
    // The mailto: address for a mail, every part percent-encoded (RFC 6068).
    static std::string MailtoAddress(const std::string& to, const std::string& subject, const std::string& body);
    static std::string PercentEncode(const std::string& text);

    // Application and device facts.
    static std::string AppVersion();
    static std::string DeviceName();
    static std::string DeviceModel();
    static std::string OperatingSystemFamily();
    static std::string OperatingSystem();

    static void SetTargetFrameRate(int fps);
    static int TargetFrameRate();
    static void Quit();
    static bool QuitRequested();

    static void ResetForTests();
};

}  // namespace ruler::platform
