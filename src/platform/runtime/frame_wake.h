#pragma once
// When the window loop needs its next frame. A frame that changed nothing on screen, had no
// input and asked for nothing lets the loop sleep until an event arrives or the earliest time
// asked for here. So, during a frame:
//   RequestFrame()    work is under way that needs the next frame at the normal rate (a
//                     transition, an animation, a routine waiting a frame, a warm-up count);
//   RequestIn(s)      something falls due s seconds of real time from now (a timer, a
//                     routine's wait, a reminder); the loop wakes then and ticks the frame
//                     with the real time that passed.
// Requests hold for the frame they were made in; whatever is still pending asks again.
// Notify() may be called from any thread (an ad network event, a toast): it wakes a sleeping
// loop so the next frame sees what happened. Headless runs read none of this: their frames
// follow the script.
#include <algorithm>
#include <atomic>
#include <limits>

namespace ruler::platform {

class FrameWake {
public:
    static void RequestFrame() { frameRequested_ = true; }
    static void RequestIn(double seconds) { dueIn_ = std::min(dueIn_, std::max(0.0, seconds)); }
    static void Notify() {
        if (auto wake = notifier_.load()) wake();
    }

    // The loop's side (main thread).
    static void BeginFrame() {
        frameRequested_ = false;
        dueIn_ = std::numeric_limits<double>::infinity();
    }
    static bool FrameRequested() { return frameRequested_; }
    // Seconds from the end of the last frame to the earliest request; infinity for none.
    static double DueIn() { return dueIn_; }
    // What Notify calls (the window loop posts an event to itself); nullptr for nothing.
    static void SetNotifier(void (*wake)()) { notifier_.store(wake); }

private:
    static inline bool frameRequested_ = false;
    static inline double dueIn_ = std::numeric_limits<double>::infinity();
    static inline std::atomic<void (*)()> notifier_{nullptr};
};

}  // namespace ruler::platform
