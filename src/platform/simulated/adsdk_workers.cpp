// The desktop's event delivery for the simulated ad network: a dispatcher thread hands events
// out as they fall due and one thread per worker delivers them, so handlers run off the main
// thread, as with a real network's SDK.
#include "platform/simulated/adsdk_network.h"

#include <algorithm>

#include "platform/runtime/frame_wake.h"
#include "platform/runtime/log.h"

namespace ruler::platform::adsdk::net {

Network::Network() {
    // Workers may log through the platform's debug log until they are joined; touching it
    // first makes its storage outlive this object at exit.
    (void)Log::Lines();
    epoch_ = std::chrono::steady_clock::now();
    std::lock_guard lock(m_);
    for (int i = 0; i < AdNetwork::kWorkerCount; ++i) {
        workers_[i] = std::thread([this, i] { WorkerLoop(i); });
        workerIds_[i] = workers_[i].get_id();
    }
    dispatcher_ = std::thread([this] { DispatcherLoop(); });
}

Network::~Network() {
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    schedCv_.notify_all();
    workCv_.notify_all();
    doneCv_.notify_all();
    dispatcher_.join();
    for (auto& w : workers_) w.join();
}

void Network::DeliverDue(std::unique_lock<std::mutex>& lock) {
    while (!stop_ && !pending_.empty() && pending_.begin()->first.first <= virtualNow_) {
        if (!HandOut(pending_.begin())) continue;
        const std::uint64_t target = handedOut_;
        doneCv_.wait(lock, [&] { return stop_ || delivered_ >= target; });
    }
}

void Network::WaitIdle(std::unique_lock<std::mutex>& lock) {
    if (mode_ == ClockMode::Virtual) {
        DeliverDue(lock);
        return;
    }
    while (!stop_ && !IdleLocked()) doneCv_.wait_for(lock, std::chrono::milliseconds(1));
}

std::vector<Event> Network::ClearQueues(std::unique_lock<std::mutex>& lock) {
    std::vector<Event> dropped;
    for (auto& [key, e] : pending_) dropped.push_back(std::move(e));
    pending_.clear();
    for (auto& q : inbox_) {
        for (auto& e : q) dropped.push_back(std::move(e));
        q.clear();
    }
    doneCv_.wait(lock, [&] { return stop_ || busy_ == 0; });
    handedOut_ = delivered_;
    return dropped;
}

bool Network::IsWorker(std::thread::id id) {
    std::lock_guard lock(m_);
    return std::find(workerIds_.begin(), workerIds_.end(), id) != workerIds_.end();
}

void Network::Scheduled() { schedCv_.notify_one(); }  // the dispatcher may have to wake sooner

bool Network::HandOut(Queue::iterator it) {
    Event e = std::move(it->second);
    pending_.erase(it);
    if (e.dispatch && !e.dispatch()) return false;
    inbox_[e.worker].push_back(std::move(e));
    ++handedOut_;
    workCv_.notify_all();
    return true;
}

void Network::DispatcherLoop() {
    std::unique_lock lock(m_);
    while (!stop_) {
        if (mode_ == ClockMode::RealTime && !pending_.empty()) {
            const double due = pending_.begin()->first.first;
            if (due <= NowLocked()) {
                HandOut(pending_.begin());
                continue;
            }
            // Waits at most a day at a time: a due time far ahead never overflows the clock's
            // nanoseconds (which would make the wait return at once, again and again).
            const double wait = std::min(due - NowLocked(), 86400.0);
            schedCv_.wait_for(lock, std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                        std::chrono::duration<double>(wait)));
        } else {
            schedCv_.wait(lock);
        }
    }
}

void Network::WorkerLoop(int index) {
    std::unique_lock lock(m_);
    for (;;) {
        workCv_.wait(lock, [&] { return stop_ || !inbox_[index].empty(); });
        if (stop_) return;
        Event e = std::move(inbox_[index].front());
        inbox_[index].pop_front();
        ++busy_;
        lock.unlock();
        e.deliver();
        e = Event{};  // captures are released outside the lock
        FrameWake::Notify();  // the next frame takes what the handler set
        lock.lock();
        --busy_;
        ++delivered_;
        doneCv_.notify_all();
    }
}

}  // namespace ruler::platform::adsdk::net
