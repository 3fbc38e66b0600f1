#include "engine/main/scene/NiLODData.h"

#include <atomic>

NI_IMPLEMENT_TYPE_RECORD(NiLODData, NiObject)

namespace
{
// -1 leaves every node to its own choice; the developer actions move it.
std::atomic<std::int32_t> GlobalLODLevel{-1};
} // namespace

std::int32_t GetGlobalLODLevel()
{
    return GlobalLODLevel;
}

void SetGlobalLODLevel(std::int32_t level)
{
    GlobalLODLevel = level < -1 ? -1 : level;
}
