#pragma once
// Frame time and real time as the app sees them. In a window the loop feeds measured frame
// times; headless it feeds a fixed frame time, so real time is the virtual clock.
namespace ruler::platform {

class Time {
public:
    // Unscaled duration of the current frame, in seconds.
    static float UnscaledDeltaTime() { return deltaTime_; }
    // Seconds of real (or virtual) time since start.
    static double RealtimeSinceStartup() { return realtime_; }
    // Frames begun so far.
    static long long FrameCount() { return frameCount_; }

    // Driven by the frame loop only.
    static void BeginFrame(float dt) {
        deltaTime_ = dt;
        realtime_ += dt;
        ++frameCount_;
    }
    static void Reset() {
        deltaTime_ = 0;
        realtime_ = 0;
        frameCount_ = 0;
    }

private:
    static inline float deltaTime_ = 0;
    static inline double realtime_ = 0;
    static inline long long frameCount_ = 0;
};

}  // namespace ruler::platform
