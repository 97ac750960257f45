#pragma once
// Game time, advanced by the engine once per frame.

namespace eng {

class Time {
public:
    /// Scaled seconds of the current frame (0 while the time scale is 0).
    static float deltaTime;
    /// Real seconds of the current frame, clamped to maximumDeltaTime.
    static float unscaledDeltaTime;
    /// Scaled seconds between two fixed steps.
    static float fixedDeltaTime;
    /// 0 stops scaled time, fixed steps and scaled waits; unscaled time goes on.
    static float timeScale;
    /// Longest frame the simulation accepts; longer frames are cut to it.
    static float maximumDeltaTime;
    /// Scaled seconds since start.
    static double time;
    /// Unscaled seconds since start.
    static double unscaledTime;
    /// Real seconds since start (same clock as unscaledTime here).
    static double realtimeSinceStartup;
    /// Scaled time at the latest fixed step.
    static double fixedTime;
    static long long frameCount;

    /// Back to the values of a fresh start.
    static void Reset();
};

}  // namespace eng
