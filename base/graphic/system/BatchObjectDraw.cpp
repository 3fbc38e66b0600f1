// Drawing a batch: welded meshes where they exist, the other copies one after another with the
// render state set once.
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shaders/SceneGraphVisitors.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/shaders/ShaderVariantTable.h"
#include "base/graphic/system/BatchObject.h"
#include "base/graphic/system/BatchSwitches.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriStrips.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiNode.h"
#include "engine/particles/NiParticleSystem.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"

#include <algorithm>

namespace
{
// Shader-map slot of the graphic's shared texture.
constexpr std::uint32_t kSharedTextureSlot = 5;
// Unweldable groups of this many entries or more are drawn near to far.
constexpr std::size_t kSortedFrom = 11;

// Only the low four bits of the pass are compared, so a pass with none of them set matches no
// graphic. With passBits 0x03, pass 0x12 leaves 0x02 and the graphic draws, while pass 0x10 leaves
// 0 and it does not.
bool InPass(const GraphicObject& graphic, std::uint32_t pass)
{
    return (graphic.passBits & pass & 0x0F) != 0;
}

// Walks the subtree depth first and collects the particle systems in it. A culled object ends its
// whole branch, and empty child slots need no check in the loop because the recursive call returns
// on null.
void DrawParticlesBelow(NiAVObject* object, NiCamera& camera)
{
    if (!object || object->GetAppCulled())
    {
        return;
    }
    if (NiDynamicCast<NiParticleSystem>(object))
    {
        object->CullAndCollect(camera);
        return;
    }
    if (auto* node = NiDynamicCast<NiNode>(object))
    {
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
        {
            DrawParticlesBelow(node->GetAt(i), camera);
        }
    }
}

// One entry into the open batch; false for geometry that is neither a list nor strips.
bool BatchEntryGeometry(NiRenderer& renderer, NiGeometry* geometry)
{
    if (auto* shape = NiDynamicCast<NiTriShape>(geometry))
    {
        renderer.BatchTriShape(shape);
        return true;
    }
    if (auto* strips = NiDynamicCast<NiTriStrips>(geometry))
    {
        renderer.BatchTriStrips(strips);
        return true;
    }
    return false;
}
} // namespace

// Draws the entries that pass the filter inside one renderer batch. The batch takes its property
// and effect state from the first accepted entry and keeps it for the rest, so the entries handed
// in must be able to share that state. The count is added to calls, which the caller starts at
// zero and carries across groups.
void BatchObject::DrawEntriesSingly(NiRenderer& renderer, NiCamera* camera, const std::vector<BatchEntry>& entries,
                                    std::uint32_t& calls)
{
    GraphicSystemImpl* system = GRAPHICSYSTEM();
    bool opened = false;
    for (const BatchEntry& entry : entries)
    {
        GraphicObject* graphic = entry.graphic;
        if (!graphic || !entry.geometry || !InPass(*graphic, system->pass) ||
            (graphic->objectFlags & BatchFlags::kNotBatched) != 0)
        {
            continue;
        }
        // This comes before the batch is opened, so the first entry already has its texture when
        // its property state is read below.
        if (graphic->sharedShaderTexture)
        {
            SetTextureOnSubtree(entry.geometry, graphic->sharedShaderTexture, true, kSharedTextureSlot,
                                kSharedTextureSlot);
        }
        // Opening waits for the first accepted entry: a list that is filtered out completely
        // touches neither the shader constants nor the renderer, and the flush after the loop is
        // skipped too.
        if (!opened)
        {
            system->SetShaderConstants(camera, graphic);
            renderer.OpenBatch(entry.geometry->CurrentPropertyState(), entry.geometry->GetEffectState());
            opened = true;
        }
        calls += BatchEntryGeometry(renderer, entry.geometry) ? 1 : 0;
    }
    if (opened)
    {
        renderer.FlushBatch();
    }
}

// Handles each unblended group in two steps: the welded meshes when they are usable, then the
// entries they do not cover through DrawEntriesSingly. The front entry's graphic stands for the
// whole group in the shadow test, the shader constants and the shared texture, so a group whose
// front entry has no graphic is passed over. Returns the number of draws issued.
std::uint32_t BatchObject::DrawOpaqueGroups(NiRenderer* renderer, NiCamera* camera)
{
    if (!BatchSwitches::batchingEnabled || materials.empty() || !renderer)
    {
        return 0;
    }
    GraphicSystemImpl* system = GRAPHICSYSTEM();
    const std::uint32_t pass = system->pass;
    std::uint32_t calls = 0;
    for (BatchGroup* group : Groups())
    {
        if (group->blended || group->entries.empty() || !group->entries.front().graphic)
        {
            continue;
        }
        GraphicObject& first = *group->entries.front().graphic;
        if ((pass & RenderPass::ShadowMap) != 0 && (first.objectFlags & BatchFlags::kCastsShadow) == 0)
        {
            continue;
        }
        std::size_t from = 0;
        bool done = false;
        // The welds are used only while they match the group's contents. A dirty group, or one
        // with fewer than two shown copies, leaves from at 0 and done false, so all its entries go
        // through the single path.
        if (!group->dirty && !group->weldedMeshes.empty() && group->weldable && group->shownCount >= 2)
        {
            EShader meshShader = static_cast<EShader>(shader);
            if ((pass & RenderPass::GeometryOnly) != 0)
            {
                meshShader = SHADERVARIANTTABLE()->GetShadowMapForm(meshShader);
            }
            NiShader* attached = SingletonExists<CShaderSystem>() ? SHADERSYSTEM()->GetShader(meshShader) : nullptr;
            system->SetShaderConstants(camera, &first);
            for (const NiTriShapePtr& mesh : group->weldedMeshes)
            {
                if (!mesh)
                {
                    continue;
                }
                SetShaderOnSubtree(mesh, attached, false);
                if (first.sharedShaderTexture)
                {
                    SetTextureOnSubtree(mesh, first.sharedShaderTexture, true, kSharedTextureSlot, kSharedTextureSlot);
                }
                renderer->DrawTriShape(mesh);
                ++calls;
            }
            done = group->remaining == 0;
            // The entries outside the welds sit at the end of the list. With 10 entries and 3
            // remaining, from is 7 and entries 7 to 9 are drawn singly. The min keeps the unsigned
            // subtraction from wrapping should remaining exceed the size; from is then 0.
            from = group->entries.size() - std::min(group->remaining, group->entries.size());
        }
        if (!done)
        {
            std::vector<BatchEntry> rest(group->entries.begin() + static_cast<std::ptrdiff_t>(from),
                                         group->entries.end());
            // An unweldable group never enters the weld branch, so rest holds the complete group
            // here. Drawing near to far lets the depth test reject covered pixels. The sort works
            // on the copy because the group's own order decides which entries count as the
            // unwelded tail.
            if (!group->weldable && group->entries.size() >= kSortedFrom)
            {
                std::stable_sort(rest.begin(), rest.end(),
                                 [](const BatchEntry& a, const BatchEntry& b) {
                                     return a.graphic && b.graphic &&
                                            a.graphic->cameraDistance < b.graphic->cameraDistance;
                                 });
            }
            DrawEntriesSingly(*renderer, camera, rest, calls);
        }
        const NiColorA& tint = first.colours[0];
        const float colour[4] = {tint.r, tint.g, tint.b, tint.a};
        WriteGlobalShaderConstant("ColorBase", sizeof(colour), colour);
    }
    return calls;
}

// Blended groups never use welded meshes, since each copy has to be drawn in depth order. Sorting
// far to near puts every layer over what lies behind it: distances 5, 20 and 12 are drawn as 20,
// 12, 5. The order holds within one group only; the groups themselves follow Groups().
std::uint32_t BatchObject::DrawBlendedGroups(NiRenderer* renderer, NiCamera* camera)
{
    if (!BatchSwitches::batchingEnabled || materials.empty() || !renderer)
    {
        return 0;
    }
    std::uint32_t calls = 0;
    for (BatchGroup* group : Groups())
    {
        if (!group->blended || group->entries.empty())
        {
            continue;
        }
        std::vector<BatchEntry> sorted = group->entries;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const BatchEntry& a, const BatchEntry& b)
                         { return a.graphic && b.graphic && a.graphic->cameraDistance > b.graphic->cameraDistance; });
        DrawEntriesSingly(*renderer, camera, sorted, calls);
    }
    return calls;
}

// Covers the particle systems under the instances' roots, which the geometry batches cannot take
// because they accept only triangle lists and strips.
void BatchObject::DrawSeparately(NiCamera* camera)
{
    if (!camera || !drawSeparately)
    {
        return;
    }
    const std::uint32_t pass = GRAPHICSYSTEM()->pass;
    for (const std::unique_ptr<BatchInstance>& instance : instances)
    {
        if (instance->graphic && InPass(*instance->graphic, pass))
        {
            DrawParticlesBelow(instance->graphic->root, *camera);
        }
    }
}
