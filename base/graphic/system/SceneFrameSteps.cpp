#include "base/graphic/system/SceneFrameSteps.h"

#include "base/Application/BaseApplication.h"
#include "base/Application/GraphicConfig.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/effects/MirrorWater.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/system/DepthMapImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/textures/NiRenderedTexture.h"
#include "engine/main/textures/NiSourceTexture.h"

namespace
{
// The graphic data's texture that stands in for the reflection.
constexpr std::uint32_t kReflectionStandIn = 2;
constexpr float kFarFactor = 10.0f;

bool DepthMapWanted()
{
    const GraphicConfig* config = GRAPHICCONFIG();
    constexpr std::uint32_t users =
        GraphicFeatureBit::DepthOfField | GraphicFeatureBit::VolumeLight | GraphicFeatureBit::AmbientOcclusion;
    return config->IsEnabled(GraphicFeatureBit::Shader2Effects) && (config->enabledFeatures & users) != 0 &&
           !config->depthMapTargetUsed && SingletonExists<DepthMapImpl>() && DepthMap()->inUse;
}
} // namespace

void FillWaterParameters(GraphicSystemImpl::SceneTextureRecord& record)
{
    record = GraphicSystemImpl::SceneTextureRecord{};
    const GraphicConfig* config = GRAPHICCONFIG();
    if (!config->IsSupported(GraphicFeatureBit::Water) || !config->IsEnabled(GraphicFeatureBit::Water) ||
        !SingletonExists<MirrorWater>() || !MIRRORWATER()->active || !SingletonExists<TerrainImpl>() ||
        !SingletonExists<GraphicData>())
    {
        return;
    }
    const MirrorWater* mirror = MIRRORWATER();
    const TerrainImpl* terrain = TERRAIN();
    const float side = terrain->GetTerrainSize();
    const bool exteriorGround =
        SingletonExists<CExteriorAreaImpl>() && EXTERIORAREA()->m_displayFlags[CExteriorAreaImpl::kGroundPart];
    record.centreX = side * 0.5f;
    record.centreY = side * 0.5f;
    record.placement = mirror->GetWaterLevel();
    record.extentX = exteriorGround ? side * kFarFactor : side;
    record.extentY = record.extentX;
    // Ten terrain sides over the cell size: ten repeats per grid interval. A terrain without a
    // grid (fewer than two points a side) would divide by zero: its textures repeat once.
    const std::int32_t points = terrain->GetNumGridPoints();
    record.textureRepeat = points > 1 ? kFarFactor * static_cast<float>(points - 1) : 1.0f;
    NiTexture* reflection = HasAppModeFlag(kAppModeLocationService) ? nullptr : mirror->GetReflectionTexture();
    record.sceneTexture =
        reflection ? reflection : static_cast<NiTexture*>(GRAPHICDATA()->GetTexturingProperty(kReflectionStandIn));
}

void DrawSceneFrame(NiRenderer& renderer, NiCamera& camera, bool /*screenshotPending*/)
{
    if (!SingletonExists<GraphicSystemImpl>())
    {
        return;
    }
    GraphicSystemImpl* system = GRAPHICSYSTEM();
    GraphicSystemImpl::SceneTextureRecord record;
    FillWaterParameters(record);
    if (DepthMapWanted())
    {
        renderer.CloseFrame();
        DepthMap()->Draw(&camera, &record);
        renderer.OpenFrame();
    }
    system->Render(nullptr, &camera, &record);
    // The post-processing screen passes will run here, between closed frames, and give the
    // renderer the scene camera back afterwards; until they exist the frame is only closed.
    renderer.CloseFrame();
    renderer.OpenFrame();
}
