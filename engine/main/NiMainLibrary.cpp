/*
 * Starts and stops the main library's shared services and fills the class registry with the create
 * functions scene files need. Startup sets up the default properties, image conversion, palette
 * search and vector routines, then registers the main table followed by the skinning, particle and
 * screen overlay tables. Shutdown removes the same names, releases the shared objects and destroys
 * the registry. One flag guards both, so repeated calls in the same direction do nothing.
 */
#include "engine/main/NiMainLibrary.h"

#include "engine/main/ClassRegistry.h"
#include "engine/main/NiAccumulator.h"
#include "engine/main/NiAlphaProperty.h"
#include "engine/main/NiAmbientLight.h"
#include "engine/main/NiArrayExtraData.h"
#include "engine/main/NiBSPNode.h"
#include "engine/main/NiBillboardNode.h"
#include "engine/main/NiBinaryExtraData.h"
#include "engine/main/NiCamera.h"
#include "engine/main/NiDefaultAVObjectPalette.h"
#include "engine/main/NiDirectionalLight.h"
#include "engine/main/NiFlagProperties.h"
#include "engine/main/NiFogProperty.h"
#include "engine/main/NiImageConverter.h"
#include "engine/main/NiLODNode.h"
#include "engine/main/NiMaterialProperty.h"
#include "engine/main/NiNode.h"
#include "engine/main/NiPixelData.h"
#include "engine/main/NiRangeLODData.h"
#include "engine/main/NiRenderer.h"
#include "engine/main/NiRendererSpecificProperty.h"
#include "engine/main/NiScreenLODData.h"
#include "engine/main/NiSortAdjustNode.h"
#include "engine/main/NiSourceCubeMap.h"
#include "engine/main/NiSourceTexture.h"
#include "engine/main/NiSpotLight.h"
#include "engine/main/NiStencilProperty.h"
#include "engine/main/NiStringExtraData.h"
#include "engine/main/NiTextureEffect.h"
#include "engine/main/NiTexturePalette.h"
#include "engine/main/NiTexturingProperty.h"
#include "engine/main/NiTriShape.h"
#include "engine/main/NiTriShapeDynamicData.h"
#include "engine/main/NiTriStrips.h"
#include "engine/main/NiValueExtraData.h"
#include "engine/main/NiVertWeightsExtraData.h"
#include "engine/main/NiVertexColorProperty.h"
#include "engine/main/NiZBufferProperty.h"
#include "engine/main/ReplacementImages.h"
#include "engine/main/VectorRoutines.h"

#include <array>

std::int32_t g_iNiMainRegistrations = 0;

namespace
{
// True from the start of RegisterMainClasses until ShutdownMainClasses begins. It is a flag and
// not a count: after two starts, a single shutdown still takes everything down.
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

// Gathers the tables that other source files own. Startup and shutdown both go through this list,
// so a table added here is registered and unregistered without further changes; the array size
// must grow with it.
std::array<MainClassTable, 3> AreaTables()
{
    return {GetSkinningClassTable(), GetParticleClassTable(), GetScreenOverlayClassTable()};
}
} // namespace

// Lends out the static table, which the caller must not free, and writes its length to count. The
// length is in entries, not distinct classes, since some create functions appear under two names:
// NiCollisionSwitch makes a NiNode, for example.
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
    // Set before the work starts, so a nested call made during startup returns at once instead of
    // registering everything again.
    s_bMainStarted = true;
    CreateDefaultProperties();
    SetReplacementFormat(PixelFormat::STD_RGBA32);
    NiImageConverter::CreateDefault();
    // Lets texture palettes find a source texture by name through FindSourceTextureByName when
    // they search globally.
    NiDefaultTexturePalette::SetGlobalSearchFunction(&FindSourceTextureByName);
    SelectVectorRoutines();
    // Keeps a registry that already exists, so names and callbacks registered before this point
    // survive.
    CreateClassRegistry();
    for (const MainClassEntry& entry : MainClasses)
    {
        // The last registration of a name wins, so an entry here replaces a create function that
        // was registered under the same name before startup.
        RegisterCreateFunction(entry.m_pcName, entry.m_pfnCreate);
    }
    // These run after the main table, so an area's entry would replace a main entry of the same
    // name.
    for (const MainClassTable& table : AreaTables())
    {
        // The count alone bounds the walk. The particle table is a null pointer with count 0, so
        // its entries are never read.
        for (std::uint32_t i = 0; i < table.m_uiCount; ++i)
        {
            RegisterCreateFunction(table.m_pkEntries[i].m_pcName, table.m_pkEntries[i].m_pfnCreate);
        }
    }
}

// Undoes RegisterMainClasses and clears the flag, so the library can be started again afterwards.
// Without an earlier start it returns before touching anything.
void ShutdownMainClasses()
{
    if (!s_bMainStarted)
    {
        return;
    }
    s_bMainStarted = false;
    // Names are removed while the registry still exists; once it is destroyed, unregistering finds
    // nothing to do.
    for (const MainClassEntry& entry : MainClasses)
    {
        UnregisterCreateFunction(entry.m_pcName);
    }
    for (const MainClassTable& table : AreaTables())
    {
        for (std::uint32_t i = 0; i < table.m_uiCount; ++i)
        {
            // Erases by name alone, so a create function that someone else put under one of these
            // names goes too.
            UnregisterCreateFunction(table.m_pkEntries[i].m_pcName);
        }
    }
    ReleaseDefaultProperties();
    ReleaseReplacementImages();
    NiImageConverter::ReleaseDefault();
    // Takes with it whatever is left, including names registered from elsewhere and the post-load
    // callbacks. Their owners have to register again after the next start.
    DestroyClassRegistry();
    // Leaves no current renderer, so effects destroyed after this point skip their
    // ReleaseLightData call.
    NiRenderer::SetCurrent(nullptr);
}
