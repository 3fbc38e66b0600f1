#include "game/ai/EntertainmentNeed.h"

bool IsEntertainmentNeed(NeedCode need)
{
    switch (need)
    {
    case 5:   // climb
    case 8:   // play
    case 39:  // ride
    case 40:  // watch
    case 41:  // stroke
    case 42:  // shopping
    case 52:  // info
    case 405: // entertainment
        return true;
    default:
        return false;
    }
}
