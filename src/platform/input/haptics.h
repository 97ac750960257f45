#pragma once
// Short vibrations of the device, where it has a motor (a phone's browser); the
// desktop has none, and a pulse there does nothing.
#include <functional>

namespace eng {

class Haptics {
public:
    /// What makes the device vibrate for so many milliseconds; empty where nothing can.
    static std::function<void(int milliseconds)> device;
    /// One vibration (nothing for 0 or less, or without a device).
    static void Pulse(int milliseconds);
};

}  // namespace eng
