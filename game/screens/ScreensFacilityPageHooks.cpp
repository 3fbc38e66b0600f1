// The facility pages' wrappers of the object information screen.
#include "game/screens/ScreensHooks.h"

float ObjectInfoRailTrackLength(std::uint32_t objectId)
{
    return ScreensHooks::Ask(&ScreensHooks::railTrackLength, 0.0f, objectId);
}
