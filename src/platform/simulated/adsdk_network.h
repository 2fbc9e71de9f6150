#pragma once
// The simulated ad network's event engine, shared by the network's calls (adsdk.cpp) and the
// two ways its events reach their handlers: worker threads on the desktop
// (adsdk_workers.cpp), the main loop in the browser, which has no threads
// (web_adsdk_workers.cpp). Internal to the network.
#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/simulated/adsdk.h"

namespace ruler::platform::adsdk::net {

enum class Tag { Plain, CloseTimer };

struct Event {
    int worker = 0;
    std::uint64_t objectId = 0;
    Tag tag = Tag::Plain;
    std::function<bool()> dispatch;  // under the lock, when due; false drops the event
    std::function<void()> deliver;   // on the worker, outside the lock
};

// Something the user can close: the open full-screen ad, or a banner's opened page.
struct OpenSlot {
    std::shared_ptr<AdObject> object;
    std::function<void()> closeNow;  // under the lock: schedules the closed event
    explicit operator bool() const { return object != nullptr; }
};

class Network {
public:
    static Network& Get() {
        static Network network;
        return network;
    }

    // Starts the event delivery (the desktop's worker threads) and stops it at exit.
    Network();
    ~Network();

    std::mutex m_;
    std::condition_variable schedCv_;  // the dispatcher: new or earlier events
    std::condition_variable workCv_;   // the workers: events handed out
    std::condition_variable doneCv_;   // waiters: events delivered

    ClockMode mode_ = ClockMode::RealTime;
    NetworkSettings settings_;
    RequestConfiguration requestConfiguration_;
    bool initRequested_ = false;
    bool initScheduled_ = false;
    bool initialized_ = false;
    std::function<void(const InitializationStatus&)> initCallback_;
    double virtualNow_ = 0;
    std::chrono::steady_clock::time_point epoch_;
    std::uint64_t seq_ = 0;
    OpenSlot fullScreen_;
    OpenSlot bannerPage_;
    std::shared_ptr<BannerView> visibleBanner_;
    std::function<void()> presentHook_;

    double NowLocked() const {
        if (mode_ == ClockMode::Virtual) return virtualNow_;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch_).count();
    }

    void Schedule(double delay, Event e) {
        const double due = NowLocked() + std::max(0.0, delay);
        pending_.emplace(std::make_pair(due, ++seq_), std::move(e));
        Scheduled();
    }

    // Moves pending events of one object (all, or only its close timer) out of the queue; the
    // caller destroys them after unlocking.
    std::vector<Event> Cancel(std::uint64_t objectId, bool closeTimerOnly) {
        std::vector<Event> dropped;
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->second.objectId == objectId && (!closeTimerOnly || it->second.tag == Tag::CloseTimer)) {
                dropped.push_back(std::move(it->second));
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
        return dropped;
    }

    void ScheduleInitLocked() {
        if (!initRequested_ || initScheduled_ || !settings_.initDelay) return;
        initScheduled_ = true;
        auto callback = initCallback_;
        Event e;
        e.worker = 0;
        e.dispatch = [this] { return initialized_ = true; };
        e.deliver = [callback] {
            if (callback) callback(InitializationStatus{true});
        };
        Schedule(*settings_.initDelay, std::move(e));
    }

    // Headless: hands the due events out one at a time, each waiting for its delivery.
    void DeliverDue(std::unique_lock<std::mutex>& lock);

    bool IdleLocked() const {
        if (busy_ > 0) return false;
        for (const auto& q : inbox_)
            if (!q.empty()) return false;
        return pending_.empty() || pending_.begin()->first.first > NowLocked();
    }

    // Returns once no event is being delivered or is due.
    void WaitIdle(std::unique_lock<std::mutex>& lock);

    // Clears every queue; returns what was queued so it is destroyed outside the lock.
    std::vector<Event> ClearQueues(std::unique_lock<std::mutex>& lock);

    // Whether this thread is delivering events (a worker; in the browser, the main loop
    // while it runs a handler).
    bool IsWorker(std::thread::id id);

private:
    using Queue = std::map<std::pair<double, std::uint64_t>, Event>;

    // Tells the delivery a new event is queued (under the lock).
    void Scheduled();
    // Moves a due event to its worker's inbox, unless its dispatch drops it.
    bool HandOut(Queue::iterator it);
    // The desktop's threads: the dispatcher hands out events as they fall due (real time);
    // each worker delivers its inbox in order.
    void DispatcherLoop();
    void WorkerLoop(int index);
    // The browser's main loop: hands out what is due and delivers every inbox, in hand-out
    // order, outside the lock; at each frame start, and for the waits above.
    void DeliverOnMainLoop(std::unique_lock<std::mutex>& lock);

    Queue pending_;
    std::array<std::deque<Event>, AdNetwork::kWorkerCount> inbox_;
    int busy_ = 0;
    std::uint64_t handedOut_ = 0;
    std::uint64_t delivered_ = 0;
    bool stop_ = false;
    std::thread dispatcher_;
    std::array<std::thread, AdNetwork::kWorkerCount> workers_;
    std::array<std::thread::id, AdNetwork::kWorkerCount> workerIds_;
    bool delivering_ = false;  // the browser: a handler runs on the main loop
};

}  // namespace ruler::platform::adsdk::net
