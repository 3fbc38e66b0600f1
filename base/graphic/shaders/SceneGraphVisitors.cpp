/*
 * Walks scene graphs recursively to attach shaders and textures, prepare or release renderer
 * buffers, draw, hide, measure and collect geometries, and control emitters. Two shared templates
 * do much of the descending, one over a node's children and one down to the geometries; other
 * walks recurse by themselves so that they can prune branches or hand state down. What changes is
 * held by the scene objects, the renderer and the caller's containers, not by this code. The
 * collecting functions give out plain pointers, so the scene has to outlive their results.
 */
#include "base/graphic/shaders/SceneGraphVisitors.h"

#include "base/graphic/data/GraphicData.h"
#include "base/graphic/data/GraphicDataEntry.h"
#include "engine/animation/NiBoneLODController.h"
#include "engine/animation/NiGeomMorpherController.h"
#include "engine/main/core/NiExtraData.h"
#include "engine/main/core/NiTimeController.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/geometry/NiTriBasedGeom.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriStrips.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/render/NiShader.h"
#include "engine/main/render/NiShaderFactory.h"
#include "engine/main/scene/NiBillboardNode.h"
#include "engine/main/scene/NiLODNode.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/main/skinning/NiSkinPartition.h"
#include "engine/main/textures/NiSourceTexture.h"
#include "engine/main/textures/NiTexture.h"
#include "engine/particles/NiPSysEmitter.h"
#include "engine/particles/NiPSysEmitterCtlr.h"
#include "engine/particles/NiParticleSystem.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

// Particle systems are geometries too, so a walk that wants them left out has to ask this
// separately.
bool IsParticleSystem(const NiObject* object)
{
    return ObjectIsKindOf(&NiParticleSystem::ms_kTypeRecord, object);
}

namespace
{
// The renderer can blend four bone matrices per vertex, so skinning leaves the vertex data alone.
constexpr std::uint32_t kRendererFourBoneBlending = 0x200;
constexpr std::uint8_t kCompressNothing = 31;

// The array can have empty slots. They are skipped but still counted, so the index passed on is
// the slot number, which CollectGeometriesByLODLevel uses as the level.
template <class Visit> void ForEachChild(NiNode* node, Visit&& visit)
{
    for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
    {
        if (NiAVObject* child = node->GetAt(i))
        {
            visit(child, i);
        }
    }
}

// Calls visit on every geometry below the object, skipping particle systems when asked.
template <class Visit> void ForEachGeometry(NiAVObject* object, bool skipParticleSystems, Visit&& visit)
{
    if (!object)
    {
        return;
    }
    // A geometry ends the descent; only nodes are searched further. An object that is neither is
    // passed over.
    if (auto* geometry = NiDynamicCast<NiGeometry>(object))
    {
        if (!skipParticleSystems || !IsParticleSystem(geometry))
        {
            visit(geometry);
        }
        return;
    }
    if (auto* node = NiDynamicCast<NiNode>(object))
    {
        // The same callable is handed down by reference, so whatever it captures gathers results
        // from the whole subtree.
        ForEachChild(node,
                     [&](NiAVObject* child, std::uint32_t) { ForEachGeometry(child, skipParticleSystems, visit); });
    }
}

bool NameBeginsWithParticle(const char* name)
{
    static constexpr char kPrefix[] = "particle_";
    // sizeof counts the terminating zero, so one less compares just the nine characters. The match
    // is case-sensitive, and a null name gives false.
    return name && name[0] == 'p' && std::strncmp(name, kPrefix, sizeof(kPrefix) - 1) == 0;
}

NiPSysEmitterCtlr* FirstEmitterController(const NiObjectNET* object)
{
    for (NiTimeController* controller = object->GetControllers(); controller; controller = controller->GetNext())
    {
        if (auto* emitter = NiDynamicCast<NiPSysEmitterCtlr>(controller))
        {
            return emitter;
        }
    }
    return nullptr;
}

// Changes the given controller and all that follow it in the chain; a null head is an empty chain.
void SetChainCycleType(NiTimeController* controller, std::uint16_t cycleType)
{
    for (; controller; controller = controller->GetNext())
    {
        controller->SetCycleType(static_cast<NiTimeController::CycleType>(cycleType));
    }
}

// Sets the flags on the model data first and then hands the geometry to the renderer. A geometry
// without model data has nothing to load and counts as success, so it does not spoil the result
// for its subtree.
bool PreloadGeometry(NiRenderer* renderer, NiGeometry* geometry, bool setConsistency, bool mayBeStatic)
{
    NiGeometryData* data = geometry->GetModelData();
    if (!data)
    {
        return true;
    }
    if (setConsistency)
    {
        // The data is marked fixed only if the caller allows it, the renderer blends four bones,
        // and no morpher controller is attached, since morphing rewrites the vertices. If one of
        // these fails, it is marked as changing per draw.
        bool perDraw = !mayBeStatic || !(renderer->QueryFeatureFlags() & kRendererFourBoneBlending);
        if (geometry->FindControllerOfType(&NiGeomMorpherController::ms_kTypeRecord))
        {
            perDraw = true;
        }
        data->SetConsistency(perDraw ? NiGeometryData::CONSISTENCY_PER_DRAW : NiGeometryData::CONSISTENCY_FIXED);
    }
    data->SetCompressFlags(kCompressNothing);
    const auto* texturing =
        static_cast<const NiTexturingProperty*>(geometry->FindPropertyOfType(NiProperty::TEXTURING));
    // Without a texturing property nothing is known about which sets are used, so the mask 0 names
    // none as unused.
    const std::uint8_t unusedSets = texturing ? NiRenderer::UnusedTextureSetMask(texturing) : 0;
    return renderer->PreloadGeometry(geometry, unusedSets, nullptr, false, false);
}

// Null and culled objects count as success and end the walk there, so nothing below a culled node
// is prepared. Particle systems also report success without being preloaded.
bool PrepareObject(NiRenderer* renderer, NiAVObject* object, bool setConsistency, bool mayBeStatic)
{
    if (!object || object->GetAppCulled())
    {
        return true;
    }
    if (auto* geometry = NiDynamicCast<NiGeometry>(object))
    {
        return IsParticleSystem(geometry) || PreloadGeometry(renderer, geometry, setConsistency, mayBeStatic);
    }
    bool all = true;
    if (auto* node = NiDynamicCast<NiNode>(object))
    {
        // The recursive call stands left of the && so that it runs even after a sibling has
        // failed. Swapped round, the first failure would leave the remaining children unprepared.
        ForEachChild(node, [&](NiAVObject* child, std::uint32_t)
                     { all = PrepareObject(renderer, child, setConsistency, mayBeStatic) && all; });
    }
    return all;
}

// The skin partition and the model data are dropped by separate renderer calls, and either may be
// absent. Both objects stay attached to the geometry; only the renderer is told to drop its data
// for them.
void ReleaseGeometryBuffers(NiRenderer* renderer, NiGeometry* geometry)
{
    if (NiSkinInstance* skin = geometry->GetSkinInstance())
    {
        if (NiSkinPartition* partition = skin->GetSkinPartition())
        {
            renderer->DropSkinPartitionData(partition);
        }
    }
    if (NiGeometryData* data = geometry->GetModelData())
    {
        renderer->DropGeometryData(data);
    }
}

void ReleaseObjectBuffers(NiRenderer* renderer, NiAVObject* object)
{
    if (!object || IsParticleSystem(object))
    {
        return;
    }
    // The geometries that a bone LOD controller lists are released in addition to the object's own
    // subtree, because the child walk need not reach them. The skins vector is filled by the same
    // call but not read.
    if (auto* boneLOD =
            static_cast<NiBoneLODController*>(object->FindControllerOfType(&NiBoneLODController::ms_kTypeRecord)))
    {
        std::vector<NiTriBasedGeom*> geometries;
        std::vector<NiSkinInstance*> skins;
        boneLOD->CollectSkinData(geometries, skins);
        for (NiTriBasedGeom* geometry : geometries)
        {
            ReleaseObjectBuffers(renderer, geometry);
        }
    }
    if (auto* geometry = NiDynamicCast<NiGeometry>(object))
    {
        ReleaseGeometryBuffers(renderer, geometry);
        return;
    }
    if (auto* node = NiDynamicCast<NiNode>(object))
    {
        ForEachChild(node, [&](NiAVObject* child, std::uint32_t) { ReleaseObjectBuffers(renderer, child); });
    }
}
} // namespace

// A null shader leaves the subtree as it is; it does not detach the shaders already there.
void SetShaderOnSubtree(NiAVObject* object, NiShader* shader, bool skipParticleSystems)
{
    if (!shader)
    {
        return;
    }
    ForEachGeometry(object, skipParticleSystems, [shader](NiGeometry* geometry) { AttachShader(geometry, shader); });
}

// Gathers the visible geometries first, so the shader system is asked for the shader only if there
// is something to put it on. Visibility here means the geometry's own cull flag: one that is not
// culled itself still gets the shader under a culled node, unlike in PrepareObject.
void ApplyTableShaderToVisibleGeometry(NiAVObject* object, EShader shader)
{
    std::vector<NiGeometry*> visible;
    ForEachGeometry(object, false,
                    [&visible](NiGeometry* geometry)
                    {
                        if (!geometry->GetAppCulled())
                        {
                            visible.push_back(geometry);
                        }
                    });
    if (visible.empty())
    {
        return;
    }
    NiShader* tableShader = SHADERSYSTEM()->GetShader(shader);
    if (!tableShader)
    {
        return;
    }
    for (NiGeometry* geometry : visible)
    {
        AttachShader(geometry, tableShader);
    }
}

// Replaces the texture in the texturing properties of nodes as well as geometries. A particle
// system, a billboard node or an object named with the particle prefix cuts off its whole branch,
// so ordinary geometry below it keeps its textures too.
void SetTextureOnSubtree(NiAVObject* object, NiTexture* texture, bool asShaderMap, std::uint32_t shaderMapId,
                         std::uint32_t shaderMapIndex)
{
    if (!object || !texture || IsParticleSystem(object) || ObjectIsKindOf(&NiBillboardNode::ms_kTypeRecord, object) ||
        NameBeginsWithParticle(object->GetName()))
    {
        return;
    }
    if (auto* texturing = static_cast<NiTexturingProperty*>(object->FindPropertyOfType(NiProperty::TEXTURING)))
    {
        if (asShaderMap)
        {
            // Each texturing property reached gets a ShaderMap object of its own, while the
            // texture is the same for all of them.
            texturing->PutShaderMapAt(shaderMapIndex, new NiTexturingProperty::ShaderMap(texture, 0, shaderMapId));
        }
        else
        {
            texturing->SetBaseMapTexture(texture);
        }
    }
    if (auto* node = NiDynamicCast<NiNode>(object))
    {
        ForEachChild(node, [&](NiAVObject* child, std::uint32_t)
                     { SetTextureOnSubtree(child, texture, asShaderMap, shaderMapId, shaderMapIndex); });
    }
}

// Looks up the entry and loads its resource only when its use count is 0. The result is null if
// there is no entry or the load fails. The optional out-parameter is written on failure too: null
// when the lookup found nothing, the entry found before the load when the load failed.
NiPointer<NiTexture> GetGraphicDataTexture(const std::wstring& name, const std::wstring& folder,
                                           GraphicDataEntry** entry)
{
    GraphicData* data = GRAPHICDATA();
    GraphicDataEntry* found = data->FindTextureEntry(name, folder);
    if (entry)
    {
        *entry = found;
    }
    if (!found)
    {
        return nullptr;
    }
    if (found->useCount == 0)
    {
        if (!data->LoadResource(name, folder, true))
        {
            return nullptr;
        }
        // A load's callbacks may rebuild the folder's entries: find the entry again.
        found = data->FindTextureEntry(name, folder);
        // The pointer given out before the load may be stale by now, so it is replaced as well.
        if (entry)
        {
            *entry = found;
        }
        if (!found)
        {
            return nullptr;
        }
    }
    // The returned pointer holds a reference of its own. It can still be null if the entry carries
    // no texture.
    return NiPointer<NiTexture>(found->texture.Get());
}

// True means that the texture was found, not that an object took it: a subtree without texturing
// properties also gives true. On false the subtree is unchanged.
bool SetTextureOnSubtreeByName(NiAVObject* object, const std::wstring& name, const std::wstring& folder,
                               bool asShaderMap, std::uint32_t shaderMapId, std::uint32_t shaderMapIndex)
{
    NiPointer<NiTexture> texture = GetGraphicDataTexture(name, folder, nullptr);
    if (!texture)
    {
        return false;
    }
    SetTextureOnSubtree(object, texture, asShaderMap, shaderMapId, shaderMapIndex);
    return true;
}

// Chooses the consistency of the model data again before preloading, which PreloadSubtree does not
// do. Without a current renderer the result is false and nothing is touched.
bool PrepareSubtreeForRenderer(NiAVObject* object, bool mayBeStatic)
{
    NiRenderer* renderer = NiRenderer::GetCurrent();
    return renderer && PrepareObject(renderer, object, true, mayBeStatic);
}

bool PreloadSubtree(NiAVObject* object)
{
    NiRenderer* renderer = NiRenderer::GetCurrent();
    // The last argument has no effect here, because it is read only when the consistency is being
    // set.
    return renderer && PrepareObject(renderer, object, false, true);
}

// One geometry whose data has no normal set bits makes the whole subtree false. Missing model
// data, empty nodes and objects of other kinds count as true, so true does not prove that there is
// a geometry at all.
bool SubtreeHasNBT(const NiAVObject* object)
{
    if (const auto* geometry = NiDynamicCast<NiGeometry>(object))
    {
        const NiGeometryData* data = geometry->GetModelData();
        return !data || data->GetNormalSetBits() != 0;
    }
    if (const auto* node = NiDynamicCast<NiNode>(object))
    {
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
        {
            const NiAVObject* child = node->GetAt(i);
            if (child && !SubtreeHasNBT(child))
            {
                return false;
            }
        }
    }
    return true;
}

// Only widens the box it is given, so the caller must seed it, for example with FLT_MAX as minimum
// and -FLT_MAX as maximum; vertices at x = 2 and x = 5 then leave 2 and 5. The seeds come back
// unchanged if no vertices are found. Vertices are taken as stored, without the transforms of the
// nodes above them.
void ComputeModelBounds(const NiAVObject* object, NiPoint3& minimum, NiPoint3& maximum)
{
    if (const auto* geometry = NiDynamicCast<NiTriBasedGeom>(object))
    {
        const NiGeometryData* data = geometry->GetModelData();
        const NiPoint3* vertices = data ? data->GetVertices() : nullptr;
        if (!vertices)
        {
            return;
        }
        for (std::uint16_t i = 0; i < data->GetVertexCount(); ++i)
        {
            minimum.x = std::min(minimum.x, vertices[i].x);
            minimum.y = std::min(minimum.y, vertices[i].y);
            minimum.z = std::min(minimum.z, vertices[i].z);
            maximum.x = std::max(maximum.x, vertices[i].x);
            maximum.y = std::max(maximum.y, vertices[i].y);
            maximum.z = std::max(maximum.z, vertices[i].z);
        }
        return;
    }
    if (const auto* node = NiDynamicCast<NiNode>(object))
    {
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
        {
            ComputeModelBounds(node->GetAt(i), minimum, maximum);
        }
    }
}

// Draws triangle shapes and strips only; other geometries, such as particle systems, are passed
// over. Cull flags are tested on children before descending but not on the object passed in, so a
// caller can draw a culled root.
void DrawSubtreeWithShader(NiRenderer* renderer, NiAVObject* object, NiShader* shader)
{
    if (!renderer || !object)
    {
        return;
    }
    if (ObjectIsKindOf(&NiTriShape::ms_kTypeRecord, object) || ObjectIsKindOf(&NiTriStrips::ms_kTypeRecord, object))
    {
        DrawGeometryWithShader(static_cast<NiGeometry*>(object), renderer, shader);
        return;
    }
    if (auto* node = NiDynamicCast<NiNode>(object))
    {
        ForEachChild(node,
                     [&](NiAVObject* child, std::uint32_t)
                     {
                         if (!child->GetAppCulled())
                         {
                             DrawSubtreeWithShader(renderer, child, shader);
                         }
                     });
    }
}

void DrawGeometryWithShader(NiGeometry* geometry, NiRenderer* renderer, NiShader* shader)
{
    if (!geometry || !renderer)
    {
        return;
    }
    // With no shader given, the geometry is drawn with whatever it already has, and nothing needs
    // restoring.
    if (!shader)
    {
        geometry->DrawImmediate(renderer);
        return;
    }
    // Held here: detaching drops the geometry's reference, which may be the last one.
    const NiShaderPtr own = geometry->GetShader();
    // The replacement is attached just for this draw and must be removed before the geometry's own
    // shader goes back on. A geometry that had no shader ends up without one again.
    AttachShader(geometry, shader);
    geometry->DrawImmediate(renderer);
    RemoveShaderThroughFactory(geometry);
    if (own)
    {
        AttachShader(geometry, own);
    }
}

// Hides the topmost match in each branch and does not look below it, as culling a node hides its
// children too. The search goes on through the siblings, so several objects of the same name are
// all hidden. The comparison is case-sensitive.
void HideObjectByName(NiAVObject* object, const char* name)
{
    if (!object || !name)
    {
        return;
    }
    const char* own = object->GetName();
    if (own && std::strcmp(own, name) == 0)
    {
        object->SetAppCulled(true);
        return;
    }
    if (auto* node = NiDynamicCast<NiNode>(object))
    {
        ForEachChild(node, [name](NiAVObject* child, std::uint32_t) { HideObjectByName(child, name); });
    }
}

// Covers the controllers of the object, those of its properties, and then the same for its
// children. The number is cast to CycleType without a range check, so the caller has to pass a
// valid value.
void SetControllerCycleType(NiAVObject* object, std::uint16_t cycleType)
{
    if (!object)
    {
        return;
    }
    SetChainCycleType(object->GetControllers(), cycleType);
    for (const auto& property : object->GetProperties())
    {
        if (property)
        {
            SetChainCycleType(property->GetControllers(), cycleType);
        }
    }
    if (auto* node = NiDynamicCast<NiNode>(object))
    {
        ForEachChild(node, [cycleType](NiAVObject* child, std::uint32_t) { SetControllerCycleType(child, cycleType); });
    }
}

// The number picks the colour: 0 ambient, 1 diffuse, 2 specular, 3 emissive. Other numbers are
// rejected before the walk, which is why the default branch below can stand for 3. Geometries
// without a material property are skipped.
void SetMaterialColour(NiAVObject* object, const NiColor& colour, std::int32_t which)
{
    if (which < 0 || which > 3)
    {
        return;
    }
    ForEachGeometry(object, false,
                    [&](NiGeometry* geometry)
                    {
                        auto* material =
                            static_cast<NiMaterialProperty*>(geometry->FindPropertyOfType(NiProperty::MATERIAL));
                        if (!material)
                        {
                            return;
                        }
                        switch (which)
                        {
                        case 0:
                            material->SetAmbientColor(colour);
                            break;
                        case 1:
                            material->SetDiffuseColor(colour);
                            break;
                        case 2:
                            material->SetSpecularColor(colour);
                            break;
                        default:
                            material->SetEmittance(colour);
                            break;
                        }
                        // Raises the property's revision so that code comparing revisions notices
                        // the new colour.
                        material->IncRevisionID();
                    });
}

// Passes the same extra data pointer to each geometry below the object. Particle systems are left
// out, just as in RemoveExtraDataFromGeometries, so the two reach the same kinds of geometry.
void AddExtraDataToGeometries(NiAVObject* object, NiExtraData* extraData)
{
    if (!extraData)
    {
        return;
    }
    ForEachGeometry(object, true, [extraData](NiGeometry* geometry) { geometry->AddExtraData(extraData); });
}

void RemoveExtraDataFromGeometries(NiAVObject* object, const char* name)
{
    if (!name)
    {
        return;
    }
    ForEachGeometry(object, true, [name](NiGeometry* geometry) { geometry->RemoveExtraData(name); });
}

// Switches all emitter controllers of the particle systems below the object, culled ones included.
// Other controllers in the same chain are left as they are.
void SetEmittersActive(NiAVObject* object, bool on)
{
    ForEachGeometry(object, false,
                    [on](NiGeometry* geometry)
                    {
                        if (!IsParticleSystem(geometry))
                        {
                            return;
                        }
                        for (NiTimeController* controller = geometry->GetControllers(); controller;
                             controller = controller->GetNext())
                        {
                            if (!NiDynamicCast<NiPSysEmitterCtlr>(controller))
                            {
                                continue;
                            }
                            if (on)
                            {
                                controller->Activate(-FLT_MAX);
                            }
                            else
                            {
                                controller->Deactivate();
                            }
                        }
                    });
}

// Asks only the first emitter controller of a particle system, whereas SetEmittersActive switches
// all of them. The search ends at the first active one, and a null object gives false.
bool HasActiveEmitter(const NiAVObject* object)
{
    if (!object)
    {
        return false;
    }
    if (IsParticleSystem(object))
    {
        const NiPSysEmitterCtlr* emitter = FirstEmitterController(object);
        return emitter && emitter->GetActive();
    }
    if (const auto* node = NiDynamicCast<NiNode>(object))
    {
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
        {
            if (HasActiveEmitter(node->GetAt(i)))
            {
                return true;
            }
        }
    }
    return false;
}

// Removes each emitter together with the controller that drives it. The two are tied only by name:
// a controller belongs to an emitter if its modifier name equals the emitter's name, or if both
// have none.
void RemoveParticleEmitters(NiParticleSystem* system)
{
    if (!system)
    {
        return;
    }
    // Collected first: removing changes the modifier list under the walk.
    std::vector<NiPointer<NiPSysEmitter>> emitters;
    for (std::uint32_t i = 0; i < system->GetModifierCount(); ++i)
    {
        if (auto* emitter = NiDynamicCast<NiPSysEmitter>(system->GetModifierAt(i)))
        {
            emitters.emplace_back(emitter);
        }
    }
    for (const NiPointer<NiPSysEmitter>& emitter : emitters)
    {
        const char* name = emitter->GetName();
        for (NiTimeController* controller = system->GetControllers(); controller; controller = controller->GetNext())
        {
            auto* driver = NiDynamicCast<NiPSysEmitterCtlr>(controller);
            const char* driven = driver ? driver->GetModifierName() : nullptr;
            if (driver && ((!driven && !name) || (driven && name && std::strcmp(driven, name) == 0)))
            {
                system->RemoveController(driver);
                // The removed controller may be gone, so the loop must not step on from it. At
                // most one controller goes per emitter; with two emitters of one name, the second
                // round takes the next match.
                break;
            }
        }
        system->RemoveModifier(emitter);
    }
}

// The result is true even when there is no current renderer, in which case nothing is released.
bool ReleaseRendererData(NiAVObject* object)
{
    if (NiRenderer* renderer = NiRenderer::GetCurrent())
    {
        ReleaseObjectBuffers(renderer, object);
    }
    return true;
}

// Sorts geometries by the child slot of the nearest LOD node above them. A geometry anywhere under
// slot 2 lands in levels[2], since plain nodes hand their level down unchanged, and a nested LOD
// node replaces the level with its own slot. A negative starting level is stored as 0 if no LOD
// node is met.
void CollectGeometriesByLODLevel(NiAVObject* object, std::map<std::int32_t, std::vector<NiGeometry*>>& levels,
                                 bool skipParticleSystems, std::int32_t level)
{
    if (!object)
    {
        return;
    }
    if (auto* geometry = NiDynamicCast<NiGeometry>(object))
    {
        if (!skipParticleSystems || !IsParticleSystem(geometry))
        {
            levels[std::max(level, 0)].push_back(geometry);
        }
        return;
    }
    auto* node = NiDynamicCast<NiNode>(object);
    if (!node)
    {
        return;
    }
    const bool lodNode = ObjectIsKindOf(&NiLODNode::ms_kTypeRecord, node);
    ForEachChild(node,
                 [&](NiAVObject* child, std::uint32_t index)
                 {
                     CollectGeometriesByLODLevel(child, levels, skipParticleSystems,
                                                 lodNode ? static_cast<std::int32_t>(index) : level);
                 });
}

// Appends to the list without clearing it, so results of several calls can be joined. Particle
// systems are left out whatever the flag says, and the flag tests only the geometry itself, not
// the nodes above it.
void CollectGeometryBelow(NiAVObject* object, std::vector<NiGeometry*>& out, bool skipAppCulled)
{
    ForEachGeometry(object, true,
                    [&](NiGeometry* geometry)
                    {
                        if (!skipAppCulled || !geometry->GetAppCulled())
                        {
                            out.push_back(geometry);
                        }
                    });
}
