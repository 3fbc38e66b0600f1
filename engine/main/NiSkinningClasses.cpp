#include "engine/main/NiMainLibrary.h"

MainClassTable GetSkinningClassTable()
{
    // Filled as the area's streamable classes land.
    return {nullptr, 0};
}
