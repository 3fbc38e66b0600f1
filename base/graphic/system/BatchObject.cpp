/*
 * Keeps the graphics of one data entry sorted so that geometries which can be drawn alike end up
 * side by side. A graphic that is added becomes an instance; filing it matches its current
 * geometries to a material by draw state and then to a group by render key. The instance remembers
 * the level of detail and key it was filed with, and the per-frame update compares them with the
 * graphic to decide whether to file it again. Unfiling finds the old groups through those
 * remembered values, so it has to run before they are overwritten. Groups and materials that run
 * empty are dropped on the way.
 */
#include "base/graphic/system/BatchObject.h"

#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shaders/SceneGraphVisitors.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/system/BatchSwitches.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/scene/NiBillboardNode.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiProperty.h"
#include "engine/main/scene/NiPropertyState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// The first tolerance is the float epsilon; the second is 1/256, just under one step of an 8-bit
// colour channel.
constexpr float kScalarTolerance = 1.1920929e-07f;
constexpr float kColourTolerance = 0.00390625f;

// Searches the whole subtree, the object itself included. A billboard node turns its children
// towards the camera, which vertices frozen in world space could not follow.
bool HoldsBillboardNode(const NiAVObject* object)
{
    if (!object)
    {
        return false;
    }
    if (NiDynamicCast<NiBillboardNode>(const_cast<NiAVObject*>(object)))
    {
        return true;
    }
    const auto* node = NiDynamicCast<NiNode>(const_cast<NiAVObject*>(object));
    if (!node)
    {
        return false;
    }
    for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
    {
        if (HoldsBillboardNode(node->GetAt(i)))
        {
            return true;
        }
    }
    return false;
}

bool WithinTolerance(float a, float b, float tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

bool NearColour(const NiColor& a, const NiColor& b)
{
    return WithinTolerance(a.r, b.r, kColourTolerance) && WithinTolerance(a.g, b.g, kColourTolerance) &&
           WithinTolerance(a.b, b.b, kColourTolerance);
}

// Two unnamed properties count as equal; a named and an unnamed one do not.
bool SameName(const NiProperty& a, const NiProperty& b)
{
    const char* first = a.GetName();
    const char* second = b.GetName();
    if (!first || !second)
    {
        return !first && !second;
    }
    return std::strcmp(first, second) == 0;
}

// Colours have the wider tolerance: red values of 0.500 and 0.503 match, while 0.500 and 0.505 do
// not. Shininess and alpha must agree almost exactly.
bool SameMaterial(const NiMaterialProperty& a, const NiMaterialProperty& b)
{
    return WithinTolerance(a.GetShineness(), b.GetShineness(), kScalarTolerance) &&
           WithinTolerance(a.GetAlpha(), b.GetAlpha(), kScalarTolerance) &&
           NearColour(a.GetAmbientColor(), b.GetAmbientColor()) &&
           NearColour(a.GetDiffuseColor(), b.GetDiffuseColor()) &&
           NearColour(a.GetSpecularColor(), b.GetSpecularColor()) && NearColour(a.GetEmittance(), b.GetEmittance());
}

// Whether two geometries may share a draw state or a welded mesh: equal vertex count and format
// bits, and for every property of the first one of the same type and name in the second.
bool SameDrawState(const NiGeometry& candidate, const NiGeometry& member)
{
    const NiGeometryData* a = candidate.GetModelData();
    const NiGeometryData* b = member.GetModelData();
    // Differences in array flags outside the mask are ignored. Equal vertex counts matter because
    // a welded mesh spaces its copies by the template's count.
    if (!a || !b || a->GetVertexCount() != b->GetVertexCount() ||
        (a->GetArrayFlags() & 0xF03F) != (b->GetArrayFlags() & 0xF03F))
    {
        return false;
    }
    const NiPropertyState* own = candidate.CurrentPropertyState();
    const NiPropertyState* other = member.CurrentPropertyState();
    if (!own || !other)
    {
        // At least one state is null here, so this is true only when both are.
        return own == other;
    }
    for (std::int32_t type = 0; type < NiProperty::MAX_TYPES; ++type)
    {
        const NiProperty* mine = own->GetProperty(type);
        if (!mine)
        {
            continue;
        }
        const NiProperty* theirs = other->GetProperty(type);
        if (!theirs || !SameName(*mine, *theirs))
        {
            return false;
        }
        // Materials are compared by value as well as by name; for the other property types the
        // name decides. A property that only the member has is not looked at.
        if (type == NiProperty::MATERIAL && !SameMaterial(static_cast<const NiMaterialProperty&>(*mine),
                                                          static_cast<const NiMaterialProperty&>(*theirs)))
        {
            return false;
        }
    }
    return true;
}

BatchGroupKey KeyOf(const GraphicObject& graphic)
{
    BatchGroupKey key;
    key.key = graphic.renderKey;
    key.hash = graphic.renderKeyHash;
    // A shown graphic gives 1, a shown one left out of batching 3, a hidden one 0 or 2. As these
    // bits are part of the key, hiding or showing a graphic changes its key and moves it to
    // another group.
    key.stateBits = ((graphic.objectFlags & BatchFlags::kHidden) == 0 ? 1u : 0u) |
                    ((graphic.objectFlags & BatchFlags::kNotBatched) != 0 ? 2u : 0u);
    return key;
}
} // namespace

// Walks down from the filed level to the first one that has geometry: at level 2 with geometry
// only under 0 and -1, the list of level 0 is returned. A negative level starts at 0. The pointer
// leads into the instance's own map, and is null when no level qualifies.
const std::vector<NiGeometry*>* BatchInstance::CurrentGeometries() const
{
    for (std::int32_t level = std::max(lodLevel, 0); level >= 0; --level)
    {
        const auto found = geometriesByLevel.find(level);
        if (found != geometriesByLevel.end() && !found->second.empty())
        {
            return &found->second;
        }
    }
    // Geometry outside every level-of-detail node is collected under level -1.
    const auto outside = geometriesByLevel.find(-1);
    return outside != geometriesByLevel.end() && !outside->second.empty() ? &outside->second : nullptr;
}

bool BatchObject::IsBatchable(const GraphicObject* graphic)
{
    // The walk through the scene graph comes last, so that the cheap tests can spare it.
    return graphic && graphic->entryKind == BatchFlags::kSceneFileEntry &&
           (graphic->objectFlags & BatchFlags::kParticles) == 0 && !HoldsBillboardNode(graphic->root);
}

bool BatchObject::AddGraphic(GraphicObject* graphic)
{
    if (!graphic)
    {
        return false;
    }
    // The entry number survives the removal of the last graphic, so an emptied batch still accepts
    // no other entry.
    if (graphicDataNumber == -1 && instances.empty())
    {
        graphicDataNumber = graphic->graphicDataNumber;
        shader = graphic->shader;
    }
    else if (graphic->graphicDataNumber != graphicDataNumber)
    {
        return false;
    }
    for (const std::unique_ptr<BatchInstance>& instance : instances)
    {
        if (instance->graphic == graphic)
        {
            return false;
        }
    }
    if (instances.empty())
    {
        // Decided anew whenever a graphic joins an empty batch, then kept for those that follow.
        drawSeparately = (graphic->objectFlags & BatchFlags::kParticles) != 0;
    }
    auto instance = std::make_unique<BatchInstance>();
    instance->objectId = graphic->objectId;
    instance->graphic = graphic;
    CollectGeometriesByLODLevel(graphic->root, instance->geometriesByLevel, true, -1);
    if (!instance->CurrentGeometries() && instance->geometriesByLevel.empty())
    {
        return true;
    }
    instances.push_back(std::move(instance));
    // The local pointer was moved from, so the instance is reached through the vector. It lives on
    // the heap, and its address stays the same when the vector grows.
    FileInstance(*instances.back());
    return true;
}

bool BatchObject::RemoveGraphic(const GraphicObject* graphic)
{
    const auto found = std::find_if(instances.begin(), instances.end(),
                                    [&](const std::unique_ptr<BatchInstance>& i) { return i->graphic == graphic; });
    if (found == instances.end())
    {
        return false;
    }
    // Must come before the erase, which destroys the key and geometry lists needed to find the
    // groups.
    UnfileInstance(**found);
    instances.erase(found);
    return true;
}

// Returns the lowest material number that fits, or m_nextMaterial when none does; the caller has
// to recognise that value and advance the counter. The first entry of a material's first group
// stands for the whole material, and blended and opaque geometries never match.
std::uint32_t BatchObject::FindMaterial(NiGeometry* geometry, bool blended) const
{
    for (const auto& [number, groups] : materials)
    {
        if (groups.empty() || groups.front()->entries.empty())
        {
            continue;
        }
        const BatchGroup& first = *groups.front();
        if (first.blended == blended && first.entries.front().geometry &&
            SameDrawState(*geometry, *first.entries.front().geometry))
        {
            return number;
        }
    }
    return m_nextMaterial;
}

void BatchObject::FileInstance(BatchInstance& instance)
{
    // Runs while the instance still holds its old level and key. Were they refreshed first, the
    // search would go to the wrong groups and leave stale entries behind.
    UnfileInstance(instance);
    GraphicObject* graphic = instance.graphic;
    if (!graphic)
    {
        return;
    }
    instance.lodLevel = graphic->lodLevel;
    instance.key = KeyOf(*graphic);
    // The new key is already stored at this point, so the update notices when the flag is cleared
    // and files the graphic again. Hidden graphics do not stop here; they are filed under a key of
    // their own.
    if ((graphic->objectFlags & BatchFlags::kNotBatched) != 0)
    {
        return;
    }
    const std::vector<NiGeometry*>* geometries = instance.CurrentGeometries();
    if (!geometries)
    {
        return;
    }
    for (NiGeometry* geometry : *geometries)
    {
        // Culled geometry gets no entry in geometryMaterial, and unfiling passes over it for that
        // reason.
        if (!geometry || geometry->GetAppCulled())
        {
            continue;
        }
        const bool blended = graphic->WasAlphaBlended(geometry);
        const std::uint32_t material = FindMaterial(geometry, blended);
        if (material == m_nextMaterial)
        {
            ++m_nextMaterial;
        }
        geometryMaterial[geometry] = material;
        std::vector<std::unique_ptr<BatchGroup>>& groups = materials[material];
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const std::unique_ptr<BatchGroup>& g) { return g->key == instance.key; });
        if (group == groups.end())
        {
            groups.push_back(std::make_unique<BatchGroup>());
            groups.back()->key = instance.key;
            group = groups.end() - 1;
        }
        (*group)->AddEntry(instance.objectId, graphic, geometry, blended, BatchSwitches::weldingEnabled);
    }
}

// Undoes the filing one geometry at a time, using the remembered level and key. Calling it for an
// instance that is not filed changes nothing.
void BatchObject::UnfileInstance(BatchInstance& instance)
{
    const std::vector<NiGeometry*>* geometries = instance.CurrentGeometries();
    if (!geometries)
    {
        return;
    }
    for (NiGeometry* geometry : *geometries)
    {
        const auto filed = geometryMaterial.find(geometry);
        if (filed == geometryMaterial.end())
        {
            continue;
        }
        const std::uint32_t material = filed->second;
        geometryMaterial.erase(filed);
        const auto found = materials.find(material);
        // Removing entries takes out all of the graphic's geometries in a group at once. If two of
        // them share material 3 and nothing else uses it, the first pass drops the material and
        // the second finds it gone.
        if (found == materials.end())
        {
            continue;
        }
        std::vector<std::unique_ptr<BatchGroup>>& groups = found->second;
        for (auto group = groups.begin(); group != groups.end(); ++group)
        {
            if ((*group)->key == instance.key)
            {
                (*group)->RemoveEntries(instance.objectId, instance.graphic);
                if ((*group)->entries.empty())
                {
                    groups.erase(group);
                }
                // The erase above invalidates the iterator, and keys are unique within a material,
                // so the search ends here.
                break;
            }
        }
        if (groups.empty())
        {
            materials.erase(found);
        }
    }
}

void BatchObject::Update(bool force)
{
    if (!BatchSwitches::batchingEnabled)
    {
        return;
    }
    GraphicSystemImpl* system = GRAPHICSYSTEM();
    const std::uint32_t pass = system->pass;
    bool refiled = false;
    // Changes are looked for in the normal and shadow map passes only, whereas the groups below
    // are updated in any pass.
    if ((pass & (RenderPass::Normal | RenderPass::ShadowMap)) != 0)
    {
        for (const std::unique_ptr<BatchInstance>& instance : instances)
        {
            GraphicObject* graphic = instance->graphic;
            if (!graphic)
            {
                continue;
            }
            const BatchGroupKey now = KeyOf(*graphic);
            if (force || !(now == instance->key) || graphic->lodLevel != instance->lodLevel)
            {
                // Filing alters the materials but not the instance list, so the loop over it stays
                // valid.
                FileInstance(*instance);
                refiled = true;
            }
        }
    }
    for (auto& [number, groups] : materials)
    {
        for (const std::unique_ptr<BatchGroup>& group : groups)
        {
            // Filing appends entries at the end, so the order by object id is restored before the
            // group update, which may weld from that order. One filed instance is enough to have
            // all groups sorted.
            if (refiled)
            {
                group->SortEntriesByObjectId();
            }
            group->Update(pass, system->maxBatchGeometries);
        }
    }
}

// The pointers are not owned by the caller and can dangle once an instance is filed or unfiled, so
// the list should be fetched afresh and not kept.
std::vector<BatchGroup*> BatchObject::Groups() const
{
    std::vector<BatchGroup*> all;
    for (const auto& [number, groups] : materials)
    {
        for (const std::unique_ptr<BatchGroup>& group : groups)
        {
            all.push_back(group.get());
        }
    }
    return all;
}

std::size_t BatchObject::GetMeshBytes() const
{
    std::size_t bytes = 0;
    for (const BatchGroup* group : Groups())
    {
        bytes += group->GetMeshBytes();
    }
    return bytes;
}

bool BatchObject::ApplyShader()
{
    NiShader* batchShader =
        SingletonExists<CShaderSystem>() ? SHADERSYSTEM()->GetShader(static_cast<EShader>(shader)) : nullptr;
    if (!batchShader)
    {
        return false;
    }
    bool released = true;
    for (BatchGroup* group : Groups())
    {
        for (const NiTriShapePtr& mesh : group->weldedMeshes)
        {
            // A slot is empty when its copies were too few to weld.
            if (mesh)
            {
                SetShaderOnSubtree(mesh, batchShader, false);
                // The release stands first in the expression so that it still runs for the
                // remaining meshes after one has failed.
                released = ReleaseRendererData(mesh) && released;
            }
        }
    }
    return released;
}

void BatchObject::GetStatistics(std::wstring& text) const
{
    if (instances.empty() || !instances.front()->graphic)
    {
        return;
    }
    std::size_t attribs = 0;
    std::size_t batched = 0;
    // Starts at the 16-bit maximum and falls to the smallest instance limit among the opaque
    // groups; without such groups, 65535 is reported.
    std::uint32_t weldable = 65535;
    std::size_t unweldable = 0;
    std::size_t opaque = 0;
    for (const auto& [number, groups] : materials)
    {
        attribs = std::max(attribs, groups.size());
        for (const std::unique_ptr<BatchGroup>& group : groups)
        {
            // Blended groups count towards the groups per material above, but not towards the
            // welding figures.
            if (group->blended)
            {
                continue;
            }
            ++opaque;
            batched = std::max(batched, group->entries.size());
            weldable = std::min<std::uint32_t>(weldable, group->instanceLimit);
            unweldable += group->weldable ? 0 : 1;
        }
    }
    wchar_t line[512];
    const int written = std::swprintf(
        line, std::size(line),
        L"Batch-Obj '%-30ls': # of mats = %2zu, max # of attribs = %2zu, max # of objs batched = %4zu, # geoms "
        L"weldable = %4u, # grps UNweldable = %2zu/%zu\n",
        instances.front()->graphic->name.c_str(), materials.size(), attribs, batched, weldable, unweldable, opaque);
    // swprintf returns a negative number when the line does not fit the buffer, and nothing is
    // appended then.
    if (written > 0)
    {
        text += line;
    }
}
