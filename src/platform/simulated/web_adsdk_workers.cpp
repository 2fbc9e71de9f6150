// The browser's event delivery for the simulated ad network. The browser build has no
// threads, so the main loop plays the workers' part: at each frame start it hands out every
// event due by then and delivers them one by one, outside the network's lock, in the order
// they were handed out (so each worker's events keep their order, as on the desktop), and
// asks the loop to wake when the next one falls due. Handlers still never run inside the
// call that scheduled them: they run at the next frame start at the earliest.
#include "platform/simulated/adsdk_network.h"

#include <algorithm>

#include "platform/runtime/frame_hooks.h"
#include "platform/runtime/frame_wake.h"
#include "platform/runtime/log.h"

namespace ruler::platform::adsdk::net {

Network::Network() {
    (void)Log::Lines();
    epoch_ = std::chrono::steady_clock::now();
    FrameHooks::AddFrameStart([this] {
        std::unique_lock lock(m_);
        DeliverOnMainLoop(lock);
    });
}

Network::~Network() = default;

void Network::DeliverOnMainLoop(std::unique_lock<std::mutex>& lock) {
    // A handler that waits for the network is already inside this loop, which goes on with
    // whatever falls due meanwhile.
    if (delivering_) return;
    // One event at a time, each delivered before the next is handed out: the order is the
    // order they fell due, which keeps each worker's order.
    while (!pending_.empty() && pending_.begin()->first.first <= NowLocked()) {
        if (!HandOut(pending_.begin())) continue;
        auto queue = std::find_if(inbox_.begin(), inbox_.end(), [](const auto& q) { return !q.empty(); });
        Event e = std::move(queue->front());
        queue->pop_front();
        ++busy_;
        delivering_ = true;
        lock.unlock();
        e.deliver();
        e = Event{};  // captures are released outside the lock
        lock.lock();
        delivering_ = false;
        --busy_;
        ++delivered_;
    }
    if (!pending_.empty() && mode_ == ClockMode::RealTime)
        FrameWake::RequestIn(pending_.begin()->first.first - NowLocked());
}

void Network::DeliverDue(std::unique_lock<std::mutex>& lock) { DeliverOnMainLoop(lock); }

void Network::WaitIdle(std::unique_lock<std::mutex>& lock) { DeliverOnMainLoop(lock); }

std::vector<Event> Network::ClearQueues(std::unique_lock<std::mutex>&) {
    std::vector<Event> dropped;
    for (auto& [key, e] : pending_) dropped.push_back(std::move(e));
    pending_.clear();
    for (auto& q : inbox_) {
        for (auto& e : q) dropped.push_back(std::move(e));
        q.clear();
    }
    handedOut_ = delivered_;
    return dropped;
}

bool Network::IsWorker(std::thread::id) { return delivering_; }

// A sleeping loop wakes for a frame, whose start hands the event out when it is due (or asks
// to wake when it will be).
void Network::Scheduled() { FrameWake::Notify(); }

bool Network::HandOut(Queue::iterator it) {
    Event e = std::move(it->second);
    pending_.erase(it);
    if (e.dispatch && !e.dispatch()) return false;
    inbox_[e.worker].push_back(std::move(e));
    ++handedOut_;
    return true;
}

}  // namespace ruler::platform::adsdk::net
