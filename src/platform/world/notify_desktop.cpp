// The desktop's side of notifications: reminders go to the session's notification server
// through libnotify, on a worker thread.
#include <dlfcn.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/world/bridge.h"
#include "platform/runtime/log.h"
#include "platform/world/notify.h"
#include "platform/world/notify_system.h"
#include "platform/world/setting.h"

namespace ruler::platform {

// ---- The desktop's notification server ------------------------------------------------

namespace {

// libnotify, opened on first use. Its handful of entry points are declared here so the app
// neither links against it nor needs it installed; without it every show reports failure
// and the app shows the reminder itself. Used from the desktop worker only.
class LibNotify {
public:
    bool Show(const NotificationChannel& channel, const std::string& title, const std::string& text,
              std::string& error) {
        if (!Ready(error)) return false;
        void* n = newNotification_(title.c_str(), text.empty() ? nullptr : text.c_str(), nullptr);
        if (!n) {
            error = "libnotify could not make a notification";
            return false;
        }
        // Low-importance channels stay quiet; the others are ordinary desktop notifications
        // (critical ones would never expire, which a reminder should).
        setUrgency_(n, channel.importance >= NotificationImportance::Default ? 1 : 0);
        GErrorView* failure = nullptr;
        const bool shown = show_(n, &failure) != 0;
        if (!shown) error = failure && failure->message ? failure->message : "the notification server did not answer";
        if (failure) errorFree_(failure);
        objectUnref_(n);
        return shown;
    }

private:
    struct GErrorView {
        std::uint32_t domain;
        int code;
        char* message;
    };
    using InitFn = int (*)(const char*);
    using NewFn = void* (*)(const char*, const char*, const char*);
    using SetUrgencyFn = void (*)(void*, int);
    using ShowFn = int (*)(void*, GErrorView**);
    using UnrefFn = void (*)(void*);
    using ErrorFreeFn = void (*)(GErrorView*);

    template <class Fn>
    bool Bind(Fn& fn, const char* name) {
        void* symbol = dlsym(handle_, name);
        if (!symbol) return false;
        static_assert(sizeof(Fn) == sizeof(symbol));
        std::memcpy(&fn, &symbol, sizeof fn);
        return true;
    }

    bool Ready(std::string& error) {
        if (!tried_) {
            tried_ = true;
            handle_ = dlopen("libnotify.so.4", RTLD_NOW | RTLD_LOCAL);
            if (!handle_) {
                loadError_ = "libnotify is not installed";
            } else if (!Bind(init_, "notify_init") || !Bind(newNotification_, "notify_notification_new") ||
                       !Bind(setUrgency_, "notify_notification_set_urgency") ||
                       !Bind(show_, "notify_notification_show") || !Bind(objectUnref_, "g_object_unref") ||
                       !Bind(errorFree_, "g_error_free")) {
                loadError_ = "libnotify lacks an entry point";
            } else {
                const std::string appName = kDisplayName.Get();
                if (init_(appName.c_str()) == 0) loadError_ = "libnotify could not start";
                else ready_ = true;
            }
        }
        if (!ready_) error = loadError_;
        return ready_;
    }

    bool tried_ = false;
    bool ready_ = false;
    std::string loadError_;
    void* handle_ = nullptr;
    InitFn init_ = nullptr;
    NewFn newNotification_ = nullptr;
    SetUrgencyFn setUrgency_ = nullptr;
    ShowFn show_ = nullptr;
    UnrefFn objectUnref_ = nullptr;
    ErrorFreeFn errorFree_ = nullptr;
};

// Hands notifications to the desktop on a worker thread: the server is reached over the
// session bus, which may take its time (or time out) and must not stall the frames. A
// failure shows the reminder in the app as a toast instead, with a line in the log.
class DesktopQueue {
public:
    struct Job {
        NotificationChannel channel;
        std::string title, text;
    };

    static DesktopQueue& Instance() {
        static DesktopQueue queue;
        return queue;
    }
    // At exit the worker is stopped and joined before anything it uses is destroyed (a show
    // still waiting for the server delays the exit until the bus gives up on it).
    ~DesktopQueue() {
        {
            std::lock_guard lock(mutex_);
            isStopping_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
    }

    void Post(Job job) {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
        wake_.notify_one();
    }
    void SetPresenter(Notify::DesktopPresenter presenter) {
        std::lock_guard lock(mutex_);
        presenter_ = std::move(presenter);
    }
    void WaitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return jobs_.empty() && !isBusy_; });
    }

private:
    DesktopQueue() {
        // The worker's log, toasts and settings are made first, so they outlive its join.
        (void)Log::Lines();
        (void)Bridge::Toasts();
        (void)kDisplayName.Get();
    }

    void Run() {
        LibNotify libnotify;
        for (;;) {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return !jobs_.empty() || isStopping_; });
            if (isStopping_) return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            isBusy_ = true;
            Notify::DesktopPresenter presenter = presenter_;
            lock.unlock();

            std::string error;
            const bool shown = presenter ? presenter(job.channel, job.title, job.text, error)
                                         : libnotify.Show(job.channel, job.title, job.text, error);
            if (shown) {
                Log::Debug("[Notify] shown: " + job.title);
            } else {
                Log::Debug("[Notify] no notification server (" + error + "); shown in the app: " + job.title);
                Bridge::PostToast(job.text.empty() ? job.title : job.title + ": " + job.text);
            }

            lock.lock();
            isBusy_ = false;
            if (jobs_.empty()) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    bool isBusy_ = false;
    bool isStopping_ = false;
    Notify::DesktopPresenter presenter_;
    std::thread worker_;
};

}  // namespace

void PresentOnSystem(const NotificationChannel& channel, const std::string& title, const std::string& text) {
    DesktopQueue::Instance().Post({channel, title, text});
}

void Notify::SetDesktopPresenter(DesktopPresenter presenter) { DesktopQueue::Instance().SetPresenter(std::move(presenter)); }

void Notify::WaitForDesktop() { DesktopQueue::Instance().WaitIdle(); }

}  // namespace ruler::platform

// The session-bus library under libnotify synchronises its own threads in ways
// ThreadSanitizer cannot see (it is not instrumented), so its reports are about its insides,
// not about our data. Our side of the hand-off is checked as usual.
#if defined(__SANITIZE_THREAD__)
#define RULER_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define RULER_UNDER_TSAN 1
#endif
#endif
#if defined(RULER_UNDER_TSAN)
extern "C" const char* __tsan_default_suppressions() {
    return "race:libglib-2.0.so\nrace:libgio-2.0.so\nrace:libgobject-2.0.so\nrace:libnotify.so\n";
}
#endif
