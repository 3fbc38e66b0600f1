#include "engine/main/NiMainLibrary.h"

MainClassTable GetParticleClassTable()
{
    // Filled as the area's streamable classes land.
    return {nullptr, 0};
}
