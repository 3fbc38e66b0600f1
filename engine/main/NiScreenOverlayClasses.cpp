#include "engine/main/NiMainLibrary.h"

MainClassTable GetScreenOverlayClassTable()
{
    // Filled as the area's streamable classes land.
    return {nullptr, 0};
}
