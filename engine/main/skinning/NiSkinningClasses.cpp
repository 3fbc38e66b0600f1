/*
 * Names the skin classes with their create functions in a constant table and hands that table out
 * with its entry count, so a caller can register them in one pass.
 */
#include "engine/main/skinning/NiSkinningClasses.h"

#include "engine/main/skinning/NiSkinData.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/main/skinning/NiSkinPartition.h"

#include <iterator>

namespace
{
const MainClassEntry SkinningClasses[] = {
    {"NiSkinData", &NiSkinData::CreateObject},
    {"NiSkinInstance", &NiSkinInstance::CreateObject},
    {"NiSkinPartition", &NiSkinPartition::CreateObject},
};
} // namespace

MainClassTable GetSkinningClassTable()
{
    return {SkinningClasses, static_cast<std::uint32_t>(std::size(SkinningClasses))};
}
