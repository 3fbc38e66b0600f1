/*
 * Supplies the skinning classes' names and create functions to the main library's startup and
 * shutdown.
 */
#include "engine/main/NiMainLibrary.h"

#include "engine/main/NiSkinData.h"
#include "engine/main/NiSkinInstance.h"
#include "engine/main/NiSkinPartition.h"

#include <iterator>

namespace
{
const MainClassEntry SkinningClasses[] = {
    {"NiSkinData", &NiSkinData::CreateObject},
    {"NiSkinInstance", &NiSkinInstance::CreateObject},
    {"NiSkinPartition", &NiSkinPartition::CreateObject},
};
} // namespace

// The count follows the array, so a new entry needs no other change.
MainClassTable GetSkinningClassTable()
{
    return {SkinningClasses, static_cast<std::uint32_t>(std::size(SkinningClasses))};
}
