/*
 * Reads SDL's performance counter as seconds and sleeps in whole milliseconds, so 0.0165 s waits
 * 16 ms.
 */
#include "platform/sdl/SdlClock.h"

#include <SDL2/SDL.h>

namespace platform {

double SdlClock::seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlClock::sleep(double seconds) { SDL_Delay(static_cast<Uint32>(seconds * 1000)); }

}  // namespace platform
