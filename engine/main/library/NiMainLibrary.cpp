/*
 * Starts and stops the main library's process-wide state and gives the class registry a name and
 * create function for each class in the table here and in the skinning, particle and screen
 * overlay tables. RegisterMainClasses sets up the default objects, the lookup tables and the
 * registry, then registers the entries; ShutdownMainClasses removes the same entries by name and
 * releases the shared objects. One started flag pairs the two calls, so repeats do nothing and a
 * start after a shutdown runs in full again. Both walk the same tables, so an entry added to a
 * table is registered and removed without further changes.
 */
#include "engine/main/core/NiMainLibrary.h"

#include "engine/main/core/ClassRegistry.h"
#include "engine/main/core/NiBinaryExtraData.h"
#include "engine/main/core/NiTPointerAllocator.h"
#include "engine/main/core/NiTexturePalette.h"
#include "engine/main/core/NiVertWeightsExtraData.h"
#include "engine/main/geometry/NiAlphaAccumulator.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeDynamicData.h"
#include "engine/main/geometry/NiTriStrips.h"
#include "engine/main/images/NiPixelData.h"
#include "engine/main/images/ReplacementImages.h"
#include "engine/main/math/EngineMath.h"
#include "engine/main/math/VectorRoutines.h"
#include "engine/main/overlays/NiScreenOverlayClasses.h"
#include "engine/main/overlays/NiScreenSpaceCamera.h"
#include "engine/main/particles/NiParticleClasses.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiAmbientLight.h"
#include "engine/main/scene/NiArrayExtraData.h"
#include "engine/main/scene/NiBSPNode.h"
#include "engine/main/scene/NiBillboardNode.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiDefaultAVObjectPalette.h"
#include "engine/main/scene/NiDirectionalLight.h"
#include "engine/main/scene/NiFlagProperties.h"
#include "engine/main/scene/NiFogProperty.h"
#include "engine/main/scene/NiLODNode.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiRangeLODData.h"
#include "engine/main/scene/NiRendererSpecificProperty.h"
#include "engine/main/scene/NiScreenLODData.h"
#include "engine/main/scene/NiSortAdjustNode.h"
#include "engine/main/scene/NiSpotLight.h"
#include "engine/main/scene/NiStencilProperty.h"
#include "engine/main/scene/NiStringExtraData.h"
#include "engine/main/scene/NiTextureEffect.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/scene/NiValueExtraData.h"
#include "engine/main/scene/NiVertexColorProperty.h"
#include "engine/main/scene/NiZBufferProperty.h"
#include "engine/main/skinning/NiSkinningClasses.h"
#include "engine/main/textures/NiImageConverter.h"
#include "engine/main/textures/NiSourceCubeMap.h"
#include "engine/main/textures/NiSourceTexture.h"

#include <array>

std::int32_t g_iNiMainRegistrations = 0;

namespace
{
// True between a start and the next shutdown. It is a plain bool without a lock, so both calls
// belong on one thread.
bool s_bMainStarted = false;

// In the library's registration order. Old names map to their current classes.
const MainClassEntry MainClasses[] = {
    {"NiAlphaAccumulator", &NiAlphaAccumulator::CreateObject},
    {"NiAlphaProperty", &NiAlphaProperty::CreateObject},
    {"NiAmbientLight", &NiAmbientLight::CreateObject},
    {"NiBillboardNode", &NiBillboardNode::CreateObject},
    {"NiBinaryExtraData", &NiBinaryExtraData::CreateObject},
    {"NiBSPNode", &NiBSPNode::CreateObject},
    {"NiBooleanExtraData", &NiBooleanExtraData::CreateObject},
    {"NiCamera", &NiCamera::CreateObject},
    {"NiScreenLODData", &NiScreenLODData::CreateObject},
    {"NiScreenSpaceCamera", &NiScreenSpaceCamera::CreateObject},
    {"NiClusterAccumulator", &NiAlphaAccumulator::CreateObject},
    {"NiCollisionSwitch", &NiNode::CreateObject},
    {"NiColorExtraData", &NiColorExtraData::CreateObject},
    {"NiDefaultAVObjectPalette", &NiDefaultAVObjectPalette::CreateObject},
    {"NiDirectionalLight", &NiDirectionalLight::CreateObject},
    {"NiDitherProperty", &NiDitherProperty::CreateObject},
    {"NiExtraData", &NiExtraData::CreateObject},
    {"NiFloatExtraData", &NiFloatExtraData::CreateObject},
    {"NiFloatsExtraData", &NiFloatsExtraData::CreateObject},
    {"NiFogProperty", &NiFogProperty::CreateObject},
    {"NiIntegerExtraData", &NiIntegerExtraData::CreateObject},
    {"NiIntegersExtraData", &NiIntegersExtraData::CreateObject},
    {"NiLODNode", &NiLODNode::CreateObject},
    {"NiMaterialProperty", &NiMaterialProperty::CreateObject},
    {"NiNode", &NiNode::CreateObject},
    {"NiPalette", &NiPalette::CreateObject},
    {"NiPixelData", &NiPixelData::CreateObject},
    {"NiPointLight", &NiPointLight::CreateObject},
    {"NiRangeLODData", &NiRangeLODData::CreateObject},
    {"NiRendererSpecificProperty", &NiRendererSpecificProperty::CreateObject},
    {"NiShadeProperty", &NiShadeProperty::CreateObject},
    {"NiSortAdjustNode", &NiSortAdjustNode::CreateObject},
    {"NiSourceCubeMap", &NiSourceCubeMap::CreateObject},
    {"NiSourceTexture", &NiSourceTexture::CreateObject},
    {"NiSpecularProperty", &NiSpecularProperty::CreateObject},
    {"NiSpotLight", &NiSpotLight::CreateObject},
    {"NiStencilProperty", &NiStencilProperty::CreateObject},
    {"NiStringExtraData", &NiStringExtraData::CreateObject},
    {"NiStringsExtraData", &NiStringsExtraData::CreateObject},
    {"NiSwitchNode", &NiSwitchNode::CreateObject},
    {"NiSwitchStringExtraData", &NiSwitchStringExtraData::CreateObject},
    {"NiTextureEffect", &NiTextureEffect::CreateObject},
    {"NiTexturingProperty", &NiTexturingProperty::CreateObject},
    {"NiTriShape", &NiTriShape::CreateObject},
    {"NiTriShapeData", &NiTriShapeData::CreateObject},
    {"NiTriShapeDynamicData", &NiTriShapeDynamicData::CreateObject},
    {"NiTriStrips", &NiTriStrips::CreateObject},
    {"NiTriStripsData", &NiTriStripsData::CreateObject},
    {"NiVectorExtraData", &NiVectorExtraData::CreateObject},
    {"NiVertexColorProperty", &NiVertexColorProperty::CreateObject},
    {"NiVertWeightsExtraData", &NiVertWeightsExtraData::CreateObject},
    {"NiWireframeProperty", &NiWireframeProperty::CreateObject},
    {"NiZBufferProperty", &NiZBufferProperty::CreateObject},
};

// Gathers the tables kept by the other areas, in registration order. The array is built afresh at
// start and at shutdown, so each getter must return the same names both times, or entries would
// stay registered.
std::array<MainClassTable, 3> AreaTables()
{
    return {GetSkinningClassTable(), GetParticleClassTable(), GetScreenOverlayClassTable()};
}
} // namespace

// Hands out the static table itself, not a copy, so the pointer stays valid for the whole run. The
// count covers this table alone; the entries of AreaTables are not in it.
const MainClassEntry* GetMainClassTable(std::uint32_t& count)
{
    count = static_cast<std::uint32_t>(std::size(MainClasses));
    return MainClasses;
}

void RegisterMainClasses()
{
    if (s_bMainStarted)
    {
        return;
    }
    // Set before the work below, so a nested call during start-up returns at once instead of
    // running the steps twice.
    s_bMainStarted = true;
    CreateDefaultProperties();
    SetReplacementFormat(PixelFormat::STD_RGBA32);
    NiImageConverter::CreateDefault();
    // The search function, the replacement format and the choice of vector routines have no step
    // of their own in ShutdownMainClasses; each start simply sets them again.
    NiDefaultTexturePalette::SetGlobalSearchFunction(&FindSourceTextureByName);
    InstallSqrtTable();
    SelectVectorRoutines();
    // Must come before the two loops, which fill the registry.
    CreateClassRegistry();
    for (const MainClassEntry& entry : MainClasses)
    {
        RegisterCreateFunction(entry.m_pcName, entry.m_pfnCreate);
    }
    // The temporary array lives until the loop ends, because the range-based for binds it to a
    // reference.
    for (const MainClassTable& table : AreaTables())
    {
        for (std::uint32_t i = 0; i < table.m_uiCount; ++i)
        {
            RegisterCreateFunction(table.m_pkEntries[i].m_pcName, table.m_pkEntries[i].m_pfnCreate);
        }
    }
}

// Does nothing unless a start came before it. The entries go first, while the registry still
// exists, then the shared objects, then the registry itself.
void ShutdownMainClasses()
{
    if (!s_bMainStarted)
    {
        return;
    }
    s_bMainStarted = false;
    for (const MainClassEntry& entry : MainClasses)
    {
        // Removal goes by name alone, so an old name that shares a create function, such as
        // NiCollisionSwitch with NiNode, needs its own call.
        UnregisterCreateFunction(entry.m_pcName);
    }
    for (const MainClassTable& table : AreaTables())
    {
        for (std::uint32_t i = 0; i < table.m_uiCount; ++i)
        {
            UnregisterCreateFunction(table.m_pkEntries[i].m_pcName);
        }
    }
    ReleaseDefaultProperties();
    ReleaseReplacementImages();
    NiImageConverter::ReleaseDefault();
    DestroyClassRegistry();
    NiRenderer::ClearCurrentRenderer();
    // Pointers obtained earlier from GetSqrtTable dangle from here on; callers must fetch the
    // table again after the next start.
    FreeSqrtTable();
    // Kept last, so that none of the releases above runs after the allocator has shut down.
    NiTPointerAllocator::Shutdown();
}
