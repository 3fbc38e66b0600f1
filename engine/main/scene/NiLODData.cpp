#include "engine/main/scene/NiLODData.h"

#include <atomic>

NI_IMPLEMENT_TYPE_RECORD(NiLODData, NiObject)

namespace
{
std::atomic<std::int32_t> s_iGlobalLODLevel{-1};
}

std::int32_t GetGlobalLODLevel()
{
    return s_iGlobalLODLevel;
}

void SetGlobalLODLevel(std::int32_t level)
{
    s_iGlobalLODLevel = level < -1 ? -1 : level;
}
