/*
 * Keeps two independent routes for log lines: a record stamped with frames, and a sink that writes
 * on the main thread only. In both, other threads just post to an inbox, and the main thread
 * drains it.
 */
#include "ads/ads_log.h"

#include <memory>
#include <thread>

#include "platform/simulated/adsdk.h"
#include "platform/runtime/time.h"

namespace ruler::ads {
namespace {
// Static initialisation runs on the thread that starts the program.
const std::thread::id mainThreadId = std::this_thread::get_id();

MessageInbox recordInbox;
std::vector<MessageInbox::Message> recordLines;  // main thread

// Shared by the returned delegate and currentSink, so replacing currentSink leaves an older
// delegate usable.
struct DeferredSink {
    MessageInbox waiting;
    std::function<void(const std::string&)> write;

    void Drain() {
        waiting.Drain([&](const MessageInbox::Message& m) { write(m.text); });
    }
};
std::shared_ptr<DeferredSink> currentSink;  // main thread
}  // namespace

bool OnMainThread() { return std::this_thread::get_id() == mainThreadId; }

void RecordAdsLog(const std::string& line) {
    const long long frame =
        OnMainThread() ? platform::Time::FrameCount() : platform::adsdk::AdNetwork::FrameStamp();
    recordInbox.Post(frame, line);
}

std::vector<MessageInbox::Message> AdsLogLines() {
    recordInbox.Drain([](const MessageInbox::Message& m) { recordLines.push_back(m); });
    return recordLines;
}

void ClearAdsLog() {
    // Empties the inbox too, or lines still waiting there would reappear in the next AdsLogLines.
    recordInbox.Drain([](const MessageInbox::Message&) {});
    recordLines.clear();
}

OnLogDelegate MainThreadLogSink(std::function<void(const std::string&)> write) {
    auto sink = std::make_shared<DeferredSink>();
    sink->write = std::move(write);
    currentSink = sink;
    return [sink](const std::string& message) {
        if (OnMainThread()) {
            // Keeps order: if a network thread posted A and the main thread now logs B, A is
            // written first.
            sink->Drain();
            sink->write(message);
        } else {
            // The frame is 0 because Drain passes on only the text.
            sink->waiting.Post(0, message);
        }
    };
}

void DrainMainThreadLogs() {
    if (currentSink && !currentSink->waiting.Empty()) currentSink->Drain();
}

}  // namespace ruler::ads
