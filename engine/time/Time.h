#pragma once
// Frame clock. The Engine advances it once per frame; everything reads the same
// values for the whole frame. Scaled values follow the time scale; unscaled ones
// follow the frame's real (or, headless, fixed) duration.
#include <cstdint>

namespace ink {

class Time {
public:
    static float deltaTime() { return s_.deltaTime; }
    static float unscaledDeltaTime() { return s_.unscaledDeltaTime; }
    static double time() { return s_.time; }
    static double unscaledTime() { return s_.unscaledTime; }
    static float timeScale() { return s_.timeScale; }
    // A negative scale is treated as 0.
    static void SetTimeScale(float scale) { s_.timeScale = scale < 0 ? 0 : scale; }
    static int64_t frameCount() { return s_.frameCount; }
    // Frames begun so far (0 before the first frame, 1 during it): tells apart work
    // scheduled before the first frame from work scheduled during it.
    static int64_t frameSerial() { return s_.frameSerial; }
    static constexpr float kFixedDeltaTime = 0.02f;  // physics step, seconds
    static float fixedDeltaTime() { return kFixedDeltaTime; }

    // Frames per second asked for; the window runner paces to it. -1 means the platform default.
    static int targetFrameRate() { return s_.targetFrameRate; }
    static void SetTargetFrameRate(int fps) { s_.targetFrameRate = fps; }
    // Screen sleep time-out: kNeverSleep keeps the display on.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;
    static int sleepTimeout() { return s_.sleepTimeout; }
    static void SetSleepTimeout(int value) { s_.sleepTimeout = value; }

    // Called by the Engine at the start and the end of each frame. The first frame
    // is frame 0; the frame count moves on when a frame ends.
    static void BeginFrame(float unscaledDt);
    static void EndFrame() { ++s_.frameCount; }
    static void Reset();

private:
    struct State {
        float deltaTime = 0;
        float unscaledDeltaTime = 0;
        double time = 0;
        double unscaledTime = 0;
        float timeScale = 1;
        int64_t frameCount = 0;
        int64_t frameSerial = 0;
        int targetFrameRate = -1;
        int sleepTimeout = kSystemSetting;
    };
    static State s_;
};

}  // namespace ink
