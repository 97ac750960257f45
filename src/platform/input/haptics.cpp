/*
 * Passes positive pulse lengths to the device callback, if one is set.
 */
#include "platform/input/haptics.h"

namespace eng {

std::function<void(int)> Haptics::device;

void Haptics::Pulse(int milliseconds) {
    if (milliseconds > 0 && device) device(milliseconds);
}

}  // namespace eng
