/*
 * Holds the storage and starting values of the shared game clock; Reset repeats the values of the
 * initialisers, so a default changed in one place must change in the other.
 */
#include "platform/core/time.h"

namespace eng {

float Time::deltaTime = 0.f;
float Time::unscaledDeltaTime = 0.f;
float Time::fixedDeltaTime = 0.02f;
float Time::timeScale = 1.f;
float Time::maximumDeltaTime = 1.f / 3.f;
double Time::time = 0.0;
double Time::unscaledTime = 0.0;
double Time::realtimeSinceStartup = 0.0;
double Time::fixedTime = 0.0;
long long Time::frameCount = 0;

void Time::Reset() {
    deltaTime = unscaledDeltaTime = 0.f;
    fixedDeltaTime = 0.02f;
    timeScale = 1.f;
    maximumDeltaTime = 1.f / 3.f;
    time = unscaledTime = realtimeSinceStartup = fixedTime = 0.0;
    frameCount = 0;
}

}  // namespace eng
