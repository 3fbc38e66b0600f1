// Drawing a prepared pass: the registered graphics in their orders, the terrain object and the
// alpha-blended geometry split at the water level.
#include "base/Application/GraphicConfig.h"
#include "base/graphic/BatchGroup.h"
#include "base/graphic/CFocusSystemImpl.h"
#include "base/graphic/ExteriorAreaImpl.h"
#include "base/graphic/GraphicSystemImpl.h"
#include "base/graphic/HighlightVisualisation.h"
#include "base/graphic/ShaderSystem.h"
#include "base/graphic/ShaderVariantTable.h"
#include "base/graphic/SplitAlphaAccumulator.h"
#include "base/graphic/WaterSurface.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"

#include <vector>

namespace
{
// Passed to SelectGeometryPass so that no part of a graphic is left out; DrawGraphic goes back to
// it after each draw.
constexpr std::int32_t kAllGeometry = 0;
// A graphic's visibility byte below this fades it: it is drawn with the transparent graphics.
constexpr std::uint8_t kFullyShown = 8;

// Both passes over the list use this test: 7 is faded and left to DrawTransparentGraphics, 8 is
// drawn by DrawOpaqueGraphics. Changing it in one place only would draw a graphic twice or not at
// all.
bool IsFaded(const GraphicObject& graphic)
{
    return graphic.systemByte < kFullyShown;
}

// A fur shader that is none of the four level-of-detail forms. DrawOpaqueGraphics swaps such a
// shader for its LoD variant, and DrawTransparentGraphics draws shells only while one is attached.
bool IsFullFur(std::int32_t shader)
{
    return ShaderVariantTable::IsFurShader(static_cast<EShader>(shader)) && shader != SHADER_FurLoD &&
           shader != SHADER_FurSkinningLoD && shader != SHADER_NaturalFurLoD && shader != SHADER_NaturalFurSkinningLoD;
}

// The constant is global, so a colour left by an earlier draw would carry over into the terrain
// object and the water surface, which Render draws right after the two calls.
void WriteWhiteBase()
{
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    WriteGlobalShaderConstant("ColorBase", sizeof(white), white);
}

void CullIfPresent(NiAVObject* object, NiCamera& camera)
{
    if (object)
    {
        object->CullAndCollect(camera);
    }
}
} // namespace

// Draws one pass in a fixed order: opaque graphics, terrain object, blended geometry below the
// water, batches, faded graphics with the fur shells, water surface, blended geometry above it.
// The bits of pass shorten this: GeometryOnly ends after the water depth, and debug visuals need
// Normal.
void GraphicSystemImpl::Render(const float* clipPlane, NiCamera* camera, SceneTextureRecord* record)
{
    // Zeroed before the early return, so a pass that cannot run reports 0 and not the counts of
    // the pass before.
    drawnOpaque = 0;
    drawnTransparent = 0;
    if (!camera || !renderScene || !initialized || !camera->GetRenderer())
    {
        return;
    }
    NiRenderer* renderer = camera->GetRenderer();
    const bool geometryOnly = (pass & RenderPass::GeometryOnly) != 0;
    const bool reflection = (pass & RenderPass::WaterReflection) != 0;

    renderer->LoadCameraSetup(camera->GetWorldLocation(), camera->GetWorldDirection(), camera->GetWorldUpVector(),
                              camera->GetWorldRightVector(), camera->GetViewFrustum(), camera->GetViewPort(),
                              clipPlane);
    renderer->SetAccumulator(nullptr);
    UpdateUnderwaterState(cameraWaterDepth);
    if (setFrameConstants)
    {
        SetShaderConstants(camera, nullptr);
    }
    const bool depthTarget = BeginDepthTarget(renderer);
    if (reflection && GRAPHICCONFIG()->waterReflection < 1)
    {
        return;
    }

    SplitAlphaAccumulator* accumulator = alphaAccumulator;
    if (accumulator)
    {
        accumulator->BeginCollecting(camera);
        // The height that divides the collected geometry into Lower() and Upper(). It is set
        // before anything is culled, because the graphics below start filling the accumulator.
        accumulator->threshold = waterLevel;
        renderer->SetAccumulator(accumulator);
    }
    DrawOpaqueGraphics(camera, geometryOnly);
    WriteWhiteBase();
    DrawTerrainObject(camera, geometryOnly);
    // Closed right after the opaque graphics and the terrain object, so debug visuals, blended
    // geometry and water stay out of the depth target. It needs the result of BeginDepthTarget.
    EndDepthTarget(renderer, depthTarget);
    if ((pass & RenderPass::Normal) != 0)
    {
        if (debugDraw)
        {
            for (const IconListEntry& entry : iconList)
            {
                GraphicObject* graphic = entry.graphic;
                if (!graphic)
                {
                    continue;
                }
                CullIfPresent(graphic->boxVisual, *camera);
                CullIfPresent(graphic->sphereVisual, *camera);
                CullIfPresent(graphic->collisionVisual, *camera);
                CullIfPresent(graphic->axesVisual, *camera);
                CullIfPresent(graphic->overheadNode, *camera);
            }
        }
        if (reducedScene)
        {
            CullIfPresent(debugNode, *camera);
        }
    }

    if (geometryOnly)
    {
        if (accumulator)
        {
            // A geometry-only pass has no use for blended geometry: both halves are emptied first,
            // so that FinishCollecting has nothing left to draw.
            accumulator->Lower().Discard();
            accumulator->Upper().Discard();
            accumulator->FinishCollecting();
        }
        renderer->SetAccumulator(nullptr);
        DrawWaterDepth(camera, record);
        return;
    }
    if (accumulator)
    {
        // The blended geometry under the water, seen through the surface drawn later.
        accumulator->Lower().FinishCollecting();
    }
    // The place matters: the opaque graphics, the terrain object and the blended geometry under
    // the water are already drawn, while the batches, faded graphics and the water surface are
    // not.
    CopyRefraction(renderer, record);
    // Without an accumulator geometry is drawn at once. Left attached, it would collect the
    // graphics below, although its lower half is already finished.
    renderer->SetAccumulator(nullptr);

    DrawBatches(camera, renderer);
    DrawTransparentGraphics(camera);
    WriteWhiteBase();

    // The water surface, then what lies above it (under water the surface is seen from below,
    // its cull mode turned by UpdateUnderwaterState).
    DrawWaterSurface(camera, record);
    if (accumulator)
    {
        accumulator->Upper().FinishCollecting();
        accumulator->FinishCollecting();
    }
}

// The constants are set per graphic directly before its Cull, which uses them. The geometry pass
// is put back afterwards, because DrawTerrainObject and the fur branch call Cull without selecting
// one.
void GraphicSystemImpl::DrawGraphic(NiCamera* camera, GraphicObject& graphic, std::int32_t geometryPass)
{
    graphic.SelectGeometryPass(geometryPass);
    SetShaderConstants(camera, &graphic);
    graphic.Cull(camera);
    graphic.SelectGeometryPass(kAllGeometry);
}

// Draws the listed graphics that are not faded. The index is tested before it is lowered, so three
// entries are visited as 2, 1, 0 and an empty list is skipped without the unsigned index wrapping
// around.
void GraphicSystemImpl::DrawOpaqueGraphics(NiCamera* camera, bool geometryOnly)
{
    CShaderSystem* shaders = SHADERSYSTEM();
    // The list is in draw order with the farthest of each render group first: walking it from
    // its end draws each group front to back.
    for (std::size_t index = opaqueList.GetCount(); index-- > 0;)
    {
        GraphicObject* listed = opaqueList[index].graphic;
        if (!listed)
        {
            continue;
        }
        GraphicObject& graphic = *listed;
        if (IsFaded(graphic) || graphic.shader == SHADER_None)
        {
            continue;
        }
        if (geometryOnly)
        {
            graphic.SelectShaderVariant(shaders, SHADERVARIANT_ShadowMap, false);
        }
        else
        {
            // The attached shader outlasts a pass: after a geometry-only pass it is still the
            // shadow map variant, which must be swapped back before the graphic is drawn in
            // colour.
            const std::int32_t attached = graphic.attachedShader;
            if (attached == SHADER_None || ShaderVariantTable::IsShadowMapShader(static_cast<EShader>(attached)) ||
                (graphic.objectFlags & GraphicObject::kObjectNormalMapShader) != 0)
            {
                graphic.SelectShaderVariant(shaders, SHADERVARIANT_Plain, false);
            }
            // Reads attachedShader again instead of the copy above, since selecting the plain
            // variant may just have attached the full fur shader.
            if (IsFullFur(graphic.attachedShader))
            {
                // The shells come with the transparent graphics; the body is drawn here.
                graphic.SelectShaderVariant(shaders, SHADERVARIANT_LoD, false);
            }
        }
        DrawGraphic(camera, graphic, kAllGeometry);
        ++drawnOpaque;
    }
}

// Id 0 means there is no terrain object, and an id without a graphic is skipped as well. It is
// culled directly, without constants of its own, and does not count in drawnOpaque.
void GraphicSystemImpl::DrawTerrainObject(NiCamera* camera, bool geometryOnly)
{
    if (terrainObjectId == 0)
    {
        return;
    }
    GraphicObject* terrain = FindGraphic(terrainObjectId);
    if (!terrain)
    {
        return;
    }
    if (geometryOnly)
    {
        terrain->SelectShaderVariant(SHADERSYSTEM(), SHADERVARIANT_ShadowMap, false);
    }
    terrain->Cull(camera);
}

// Sorts the list shared with DrawOpaqueGraphics anew, so it must run after that method has walked
// it in draw order. Fur is tested before fading: a faded fur graphic gets only its shells here,
// and none in its level-of-detail form.
void GraphicSystemImpl::DrawTransparentGraphics(NiCamera* camera)
{
    opaqueList.SortByDistance();
    CShaderSystem* shaders = SHADERSYSTEM();
    for (const OpaqueListEntry& entry : opaqueList)
    {
        if (!entry.graphic)
        {
            continue;
        }
        GraphicObject& graphic = *entry.graphic;
        if (ShaderVariantTable::IsFurShader(static_cast<EShader>(graphic.shader)))
        {
            if (!IsFullFur(graphic.attachedShader))
            {
                graphic.SelectShaderVariant(shaders, SHADERVARIANT_Plain, false);
            }
            SetShaderConstants(camera, &graphic);
            // The distance may have left the fur in its level-of-detail form: no shells then.
            if (!IsFullFur(graphic.attachedShader))
            {
                continue;
            }
            // Only the shells may be drawn now, so geometry whose shader is not the attached one,
            // or that has none, is culled for this one call. Geometry that was already culled is
            // not noted, otherwise the loop after Cull would make it visible.
            std::vector<NiGeometry*> hidden;
            for (NiGeometry* geometry : graphic.geometries)
            {
                NiShader* shader = geometry->GetShader();
                const bool shell =
                    shader && shader == shaders->PeekShader(static_cast<EShader>(graphic.attachedShader));
                if (!shell && !geometry->GetAppCulled())
                {
                    geometry->SetAppCulled(true);
                    hidden.push_back(geometry);
                }
            }
            graphic.Cull(camera);
            for (NiGeometry* geometry : hidden)
            {
                geometry->SetAppCulled(false);
            }
            ++drawnTransparent;
            continue;
        }
        // Graphics at 8 or above were already drawn by DrawOpaqueGraphics.
        if (!IsFaded(graphic))
        {
            continue;
        }
        if (graphic.attachedShader == SHADER_None ||
            ShaderVariantTable::IsShadowMapShader(static_cast<EShader>(graphic.attachedShader)))
        {
            graphic.SelectShaderVariant(shaders, SHADERVARIANT_Plain, false);
        }
        DrawGraphic(camera, graphic, kAllGeometry);
        ++drawnTransparent;
    }
}

// Prepares all groups before the first is drawn; the mark is read only after that round. Empty
// slots are skipped in both loops.
void GraphicSystemImpl::DrawBatches(NiCamera* camera, NiRenderer* renderer)
{
    if (!camera || !renderer)
    {
        return;
    }
    for (const std::unique_ptr<BatchGroup>& group : batchGroups)
    {
        if (group)
        {
            group->Prepare(camera, renderer);
        }
    }
    for (const std::unique_ptr<BatchGroup>& group : batchGroups)
    {
        if (group && group->IsMarkedForDrawing())
        {
            group->Draw(camera, renderer);
        }
    }
}

// True when wireframe, a missing ground or any display flag that is off may leave pixels nothing
// paints over, where the previous picture would show through.
bool GraphicSystemImpl::NeedsFullClear() const
{
    if (m_wireframeOn || !drawGround)
    {
        return true;
    }
    const CExteriorAreaImpl* exterior = EXTERIORAREA();
    for (bool shown : exterior->m_DisplayFlags)
    {
        if (!shown)
        {
            return true;
        }
    }
    return false;
}
