// The frame entry points of the graphic system: the frame start, the pass switches and the scene
// update that prepares one pass for one camera.
#include "base/Application/EventSystem.h"
#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/effects/PostProcessing.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/environment/DeepSeaEffects.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/focus/BillboardRenderer.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/BatchObject.h"
#include "base/graphic/system/BatchSwitches.h"
#include "base/graphic/system/GraphicEnvironment.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/system/ObjectIconFields.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiCamera.h"

#include <algorithm>
#include <limits>

namespace
{
bool Enabled(std::uint32_t bit)
{
    return GRAPHICCONFIG()->IsEnabled(bit);
}

// The object's TRANSLATION raised by twice the height of its DIMENSION.
NiPoint3 IconPosition(GameObject& object)
{
    NiPoint3 position(0.0f, 0.0f, 0.0f);
    if (object.HasVec3(TRANSLATION))
    {
        const Vec3f& translation = *object.Vec3At(TRANSLATION);
        position = NiPoint3(translation.x, translation.y, translation.z);
    }
    if (object.HasVec3(DIMENSION))
    {
        // A translation z of 10 and a DIMENSION z of 3 give a height of 16. Without a TRANSLATION
        // the count starts at the origin.
        position.z += 2.0f * object.Vec3At(DIMENSION)->z;
    }
    return position;
}

// Null while the plant system does not exist; both callers test the result before they use it.
PlantObjectRenderer* PlantRenderer()
{
    return SingletonExists<PlantSystem>() ? PLANTSYSTEM()->GetObjectRenderer() : nullptr;
}
} // namespace

// Opens a frame before its first pass: the graphics lose their updated mark, so the passes that
// follow can tell what this frame has already synchronised.
void GraphicSystemImpl::BeginFrame()
{
    // The render thread of the last frame may still be drawing these graphics.
    WaitForFrame();
    UpdateObjectLists();
    for (auto& entry : objects)
    {
        GraphicObject* graphic = entry.second.graphic;
        if (graphic)
        {
            graphic->sync.flags &= ~GraphicSyncValues::kUpdatedThisFrame;
            // The low four bits hold the passes of this frame, the high four those of the frame
            // before. 0x35 becomes 0x50: the 5 moves up, the older 3 is cut off by the cast and
            // the low half starts empty. A second call within one frame would push out the
            // previous frame's bits too early.
            graphic->passBits = static_cast<std::uint8_t>(graphic->passBits << 4);
        }
    }
}

// Changes the pass and passes the news on only where a bit really changed. Setting the same pass
// again costs nothing, not even the wait for the render thread.
void GraphicSystemImpl::SetPass(std::uint32_t passBits)
{
    if (passBits == pass)
    {
        return;
    }
    WaitForFrame();
    // The XOR leaves just the bits that differ, so it has to be taken before pass is overwritten.
    // If only the ShadowMap bit differs, the depth flags of the other systems stay as they are.
    const std::uint32_t changed = passBits ^ pass;
    pass = passBits;
    if ((changed & RenderPass::ShadowMap) != 0)
    {
        FOCUSSYSTEM()->shadowPass = (passBits & RenderPass::ShadowMap) != 0;
        if (SingletonExists<PlantSystem>())
        {
            PLANTSYSTEM()->SetShadowMapGeneration((passBits & RenderPass::ShadowMap) != 0);
        }
    }
    if ((changed & RenderPass::DepthMap) != 0)
    {
        const bool depth = (passBits & RenderPass::DepthMap) != 0;
        EXTERIORAREA()->m_depthPass = depth;
        GROUNDVIEWER()->depthPass = depth;
        FOCUSSYSTEM()->depthPass = depth;
        if (PlantObjectRenderer* plants = PlantRenderer())
        {
            plants->depthPass = depth;
        }
    }
}

// Returns the former state so that a caller can put it back afterwards. The ShadowMap bit of pass
// is separate and is not touched here.
bool GraphicSystemImpl::SetShadowPass(bool on)
{
    WaitForFrame();
    const bool previous = m_shadowPass;
    m_shadowPass = on;
    EXTERIORAREA()->m_skyHidden = on;
    return previous;
}

// Prepares one pass: the focus objects are gathered first because the walk consults them, the walk
// fills opaqueList and iconList, and the batches, icons, billboards and environment follow from
// what it found. A null camera or a switched-off renderScene leaves everything as it was.
bool GraphicSystemImpl::UpdateScene(NiCamera* camera, float time, NiCamera* secondCamera)
{
    if (!camera || !renderScene)
    {
        return false;
    }
    WaitForFrame();
    const bool normalPass = (pass & RenderPass::Normal) != 0;
    // 1-2: the focus and the grass's time.
    focusObjects.clear();
    FOCUSSYSTEM()->CollectFocusObjects(focusObjects);
    plantTime = PLANTSYSTEM()->m_Time;
    // 3: which screen passes need the depth map.
    if (normalPass)
    {
        const bool volumeLight = Enabled(GraphicFeatureBit::VolumeLight) && !reducedScene;
        if (postProcess)
        {
            postProcess->depthOfField = Enabled(GraphicFeatureBit::DepthOfField);
            postProcess->lightRays = volumeLight;
            postProcess->lightRaysBlur = volumeLight;
        }
        // Set in the normal pass only, so the other passes keep the choice made by the last normal
        // one. Volume light counts only while the scene is not reduced.
        GetEnvironment().SetDepthMapInUse(Enabled(GraphicFeatureBit::DepthOfField) ||
                                          Enabled(GraphicFeatureBit::AmbientOcclusion) || volumeLight);
    }
    // 4-5.
    if (billboardRenderer)
    {
        billboardRenderer->BeginFrame();
    }
    if (normalPass && indications)
    {
        indications->Update();
    }
    // Emptied ahead of the early return below, so that a pass showing only the sky does not keep
    // the entries of the pass before.
    opaqueList.Reset();
    iconList.Reset();
    // 6: a reflection below level 1 shows the sky only.
    if ((pass & RenderPass::WaterReflection) != 0 && GRAPHICCONFIG()->waterReflection < 1)
    {
        return false;
    }
    // 7-8: the walk over every registered graphic; children come through their parents.
    if (normalPass)
    {
        // The range starts inside out, near at the largest float and far at zero, so that the min
        // and max in CollectObject can pull both ends to the graphics they meet.
        sceneNear = std::numeric_limits<float>::max();
        sceneFar = 0.0f;
    }
    // The walk gets one new mark for all roots. While m_inSceneWalk is set, CollectObject does not
    // start another walk for each parentless object, so a graphic reached from two roots is still
    // recognised as met.
    StartCollectWalk();
    m_inSceneWalk = true;
    for (auto& entry : objects)
    {
        GraphicObject* graphic = entry.second.graphic;
        GameObject* object = entry.second.object.Get();
        if (!graphic || !object)
        {
            continue;
        }
        // debugDraw lifts the GRAPHIC test only; mirror objects stay out of the walk even then.
        if ((object->HasULong(PARENTID) && *object->ULongAt(PARENTID) != 0) ||
            (!debugDraw && !object->TestBool(GRAPHIC)) || object->TestBool(MIRROROBJECT))
        {
            continue;
        }
        SetIconHandles(*object, 0xFFFF, 0xFFFF);
        CollectObject(camera, object, graphic, nullptr, false, time, secondCamera);
    }
    m_inSceneWalk = false;
    // 9: the batches brought up to date before the pass draws them; a new batching method (or
    // the developer's mode switch) files every batch again.
    if (batchingMethod != 0)
    {
        // Read once, so that each batch gets the same answer. Both requests are cleared after the
        // loop and cause one rebuild; while batchingMethod is 0 they stay pending.
        const bool force = batchingMethodChanged || BatchSwitches::batchRebuildRequested;
        for (const std::unique_ptr<BatchObject>& batch : batchGroups)
        {
            if (batch)
            {
                batch->Update(force);
            }
        }
        batchingMethodChanged = false;
        BatchSwitches::batchRebuildRequested = false;
    }
    // 10-11.
    if (normalPass)
    {
        // The collected range is cut to the camera's frustum. A sphere around the camera can give
        // a negative near value: -20 to 900 with a frustum of 1 to 500 becomes 1 to 500.
        sceneFar = std::min(sceneFar, camera->GetViewFrustum().m_fFar);
        sceneNear = std::max(sceneNear, camera->GetViewFrustum().m_fNear);
    }
    opaqueList.SortDrawOrder();
    // 12-13: icons over objects, far ones first, above the object's top; then the billboards.
    if (normalPass && Enabled(GraphicFeatureBit::Icons))
    {
        iconList.SortByDistance();
        for (const IconListEntry& entry : iconList)
        {
            if (entry.object)
            {
                DrawIcon(IconPosition(*entry.object), &entry, camera);
            }
        }
    }
    // Unlike the icons, this is not tied to the normal pass.
    for (const OpaqueListEntry& entry : opaqueList)
    {
        DrawObjectBillboard(camera, entry.graphic);
    }
    if (normalPass && cameraWaterDepth > 0.0f && DEEP_SEA_VOLUMES()->active)
    {
        DEEP_SEA_VOLUMES()->Update(camera, time);
    }
    if (normalPass)
    {
        DEEPSEABUBBLES()->Update(time);
    }
    if (billboardRenderer)
    {
        billboardRenderer->EndFrame(camera);
    }
    UpdateFrameEnvironment(camera, time);
    return false;
}

// Brings the surroundings up to date after the objects. The pass conditions differ from block to
// block: grass and plants sit out reflections and shadow maps, the mouse and focus work sits out
// each pass with an AnyExtra bit, and ambient occlusion is decided in the normal pass alone.
void GraphicSystemImpl::UpdateFrameEnvironment(NiCamera* camera, float time)
{
    const bool normalPass = (pass & RenderPass::Normal) != 0;
    if ((pass & (RenderPass::WaterReflection | RenderPass::ShadowMap)) == 0)
    {
        PLANTSYSTEM()->UpdateGrass(camera, time);
        if (PlantObjectRenderer* plants = PlantRenderer())
        {
            plants->Update(camera, time);
        }
    }
    TerrainImpl* terrain = TERRAIN();
    GROUNDVIEWER()->waterLevel = terrain->m_WaterLevel;
    if ((pass & RenderPass::AnyExtra) == 0)
    {
        UpdateMouseGround(camera);
        FOCUSSYSTEM()->UpdateFocusLayer(camera, time);
        if (indications)
        {
            indications->UpdateVisuals();
        }
    }
    // No caustics flip-book exists yet: the default texture stands in whatever the water shows.
    causticsTexture = GRAPHICDATA()->GetTexturingProperty(1).Get();
    waterLevel = terrain->m_WaterLevel;
    this->time = time;
    // With shadows on, the shadow map's texture (none while it has none); otherwise the shadow
    // system's stand-in. The passes that draw geometry only bind neither.
    shadowTexture = nullptr;
    if ((pass & RenderPass::GeometryOnly) == 0)
    {
        if (shadowsActive && Enabled(GraphicFeatureBit::Shadow))
        {
            shadowTexture = SingletonExists<ShadowMapping>() ? SHADOWMAPPING()->GetTexture() : nullptr;
        }
        else
        {
            shadowTexture = ShadowMapping::GetNoShadowTexture();
        }
    }
    if (normalPass && postProcess)
    {
        const PostProcessSettings& settings = postProcess->GetSettings();
        // The limit is measured from the water level, not from the ground. With water at 100 and
        // an offset of 50, a camera above 150 turns ambient occlusion off; without the limit
        // setting, height does not matter.
        const bool tooHigh =
            settings.ambientOcclusionHeightLimit &&
            camera->GetWorldLocation().z > terrain->m_WaterLevel + settings.ambientOcclusionHeightOffset;
        postProcess->ambientOcclusion = Enabled(GraphicFeatureBit::AmbientOcclusion) && !tooHigh;
    }
    LIGHTSYSTEM()->UpdateLights();
}

// The cursor is projected through the camera of the current pass. The caller therefore leaves this
// out of the extra passes, whose camera could put the point elsewhere.
void GraphicSystemImpl::UpdateMouseGround(NiCamera* camera)
{
    EventSystem* events = EVENTSYSTEM();
    mouseWorldPosition = ScreenToGround(camera, events->GetMouseX(), events->GetMouseY(), 0.0f, mouseOnGround);
}
