/*
 * Carries one graphic object from its allocation through loading, per-frame updating and culling
 * to the release of all it holds. Load counts a use of the graphic data, lets the variant build
 * the scene through LoadFromEntry and AfterLoad, and sets kObjectLoaded only at the end; Unload
 * does nothing until that bit is set. In between, setters leave bits in updateFlags which Update
 * works off, and AcceptTime decides from the camera distance how often the animation time moves
 * on. The geometry lists hold bare pointers into the scene under root and are valid only as long
 * as that scene.
 */
#include "base/graphic/objects/GraphicObject.h"

#include "base/Application/EventSystem.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/objects/GraphicObjectSlot.h"
#include "base/graphic/shaders/SceneGraphVisitors.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/utils/LogFormat.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiBillboardNode.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiValueExtraData.h"
#include "engine/particles/NiParticleSystem.h"

#include <new>

namespace
{
// Equal in all three components; a NaN compares unequal.
bool SamePoint(const NiPoint3& a, const NiPoint3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
} // namespace

GraphicObject::GraphicObject(const std::wstring& folderName, const std::wstring& entryName)
    : folder(folderName), name(entryName)
{
}

GraphicObject::~GraphicObject()
{
    // A variant's part is already destroyed here, so only the base version can run. It returns at
    // once if the object was never loaded or is unloaded already.
    GraphicObject::Unload();
}

// Kept out of line: inlined into a caller, the compiler pairs the header's own allocation with the
// class's delete and warns of a mismatch that is none.
[[gnu::noinline]] void* GraphicObject::operator new(std::size_t size)
{
    // Header and object share one block, and the caller gets the address just behind the header.
    // The header's size therefore also decides the object's alignment.
    void* memory = ::operator new(sizeof(GraphicObjectSlotHeader) + size);
    new (memory) GraphicObjectSlotHeader{};
    return static_cast<GraphicObjectSlotHeader*>(memory) + 1;
}

[[gnu::noinline]] void GraphicObject::operator delete(void* object) noexcept
{
    if (!object)
    {
        return;
    }
    // The destructor has already run, so only the record in front of the object is read, not the
    // object itself.
    GraphicObjectSlotHeader* header = SlotHeaderOf(object);
    if (header->owner)
    {
        // A pooled slot is part of its owner's memory and must not reach the global delete.
        header->owner->ReturnSlot(object);
        return;
    }
    ::operator delete(header);
}

bool GraphicObject::Load(const std::wstring& normalMapName)
{
    if (IsLoaded())
    {
        return false;
    }
    GraphicData* graphicData = GRAPHICDATA();
    GraphicDataEntry* entry = graphicData->FindEntry(name, folder);
    if (entry)
    {
        entryKind = entry->kind;
        graphicDataNumber = static_cast<std::int32_t>(entry->serial);
    }
    else
    {
        entryKind = 0;
    }
    // Name and folder are overwritten for good, so the use counted below and the one given back in
    // ReleaseOwnResource concern the same pair.
    if (entryKind == 0)
    {
        // The placeholder picture of the root folder; the entry stays null for this load.
        name = L"warning";
        folder = L".";
        entryKind = kGraphicDataDds;
    }
    // Only a use that this load counted is given back: a failed load counts none, and releasing
    // anyway would take away another holder's use.
    m_resourceHeld = graphicData->LoadResource(name, folder);
    if (!m_resourceHeld)
    {
        // A failed resource load is only logged; whether loading goes on is decided by
        // LoadFromEntry.
        LogDebugFormat(LOGSOURCE(), L"load graphic data (#/#) failed", name, folder);
    }
    if (!LoadFromEntry(entry, normalMapName))
    {
        // kObjectLoaded is not set yet, so a later Unload would return at once; the counted use
        // has to be given back here.
        ReleaseOwnResource();
        return false;
    }
    // AcceptTime reads this bit to keep particle systems running beyond the far distance.
    if (ContainsParticleSystem(root))
    {
        objectFlags |= kObjectHasParticles;
    }
    if (entryKind != kGraphicDataSpeedTree)
    {
        RecordAlphaStates();
    }
    colours.fill(NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
    attachedShader = shader;
    if (shader != 0)
    {
        AttachShaderToSubtree(root, shader);
    }
    if (root)
    {
        NiPointer<NiIntegerExtraData> id = new NiIntegerExtraData(objectId);
        // An "ID" already on the root is taken off first, so that the pick finds this object's
        // number under that name.
        root->RemoveExtraData("ID");
        root->AddExtraDataNamed("ID", id);
    }
    if (!AfterLoad(entry))
    {
        ReleaseOwnResource();
        return false;
    }
    if ((objectFlags & kObjectPrepareGeometry) != 0)
    {
        PrepareGeometryForRenderer((objectFlags & kObjectSlopeDeformation) != 0);
    }
    // Built after the variant has finished and the colours are set, since the key is made from the
    // object's state at this moment.
    BuildRenderKey(this, kRenderKeyTextures | kRenderKeyColours | kRenderKeySnow);
    objectFlags |= kObjectLoaded;
    return true;
}

void GraphicObject::Unload()
{
    if (!IsLoaded())
    {
        return;
    }
    GraphicData* graphicData = GRAPHICDATA();
    // These uses were counted on top of the object's own entry, so each is given back separately.
    for (const auto& [resourceName, resourceFolder] : extraResources)
    {
        graphicData->UnloadResource(resourceName, resourceFolder, true);
    }
    extraResources.clear();
    for (const auto& [key, replacement] : textureReplacements)
    {
        if (replacement.resourceHeld)
        {
            graphicData->UnloadResource(replacement.name, replacement.folder, true);
        }
    }
    textureReplacements.clear();
    for (auto& [id, attachment] : attachments)
    {
        attachment.node = nullptr;
        attachment.parent = nullptr;
        // A variant attachment names the texture it chose shaders by and holds no use of it.
        if (!attachment.variant)
        {
            graphicData->UnloadResource(attachment.name, attachment.folder);
        }
    }
    attachments = {};
    textureSlots.savedBaseTexture = nullptr;
    textureSlots.numbers.fill(GraphicObjectTextureSlots::kUnset);
    ReleaseOwnResource();
    systemSceneReference = nullptr;
    // These lists hold bare pointers that keep nothing alive, so they are emptied before root lets
    // go of the scene.
    lodNodes.clear();
    geometryAlpha.clear();
    hasAlphaBlending = false;
    wireframeProperty = nullptr;
    actorRoot = nullptr;
    root = nullptr;
    collisionVisual = nullptr;
    axesVisual = nullptr;
    overheadNode = nullptr;
    boxVisual = nullptr;
    sphereVisual = nullptr;
    geometries.clear();
    // The parts point into the released tree.
    hiddenParts.clear();
    // Only the loaded bit goes; settings held in the other bits stay for a later Load.
    objectFlags &= ~kObjectLoaded;
}

void GraphicObject::ReleaseOwnResource()
{
    if (m_resourceHeld)
    {
        GRAPHICDATA()->UnloadResource(name, folder);
        m_resourceHeld = false;
    }
}

// Takes over a new animation time only when enough of it has passed for the camera distance. A
// refused time leaves lastTime alone, so the steps add up until one is large enough.
void GraphicObject::AcceptTime(float time)
{
    // An accepted time is still waiting to be worked off, so it is only brought up to date.
    if ((updateFlags & kUpdateTime) != 0)
    {
        lastTime = time;
        return;
    }
    if (time == lastTime)
    {
        return;
    }
    // A clock that ran backwards is accepted at any distance; otherwise the object would stand
    // still until the old time was reached again.
    if (time < lastTime)
    {
        updateFlags |= kUpdateTime;
        lastTime = time;
        return;
    }
    const bool far = cameraDistance > farDistance;
    if (far && (objectFlags & kObjectHasParticles) == 0)
    {
        // Far objects without particle systems stop animating.
        return;
    }
    const float step = time - lastTime;
    const float tick = EVENTSYSTEM()->GetTickInterval();
    float allowed = tick * 25.0f;
    if (far)
    {
        allowed = tick * 100.0f;
    }
    else if (cameraDistance <= lodNearDistance)
    {
        allowed = tick;
    }
    else if (farDistance > lodNearDistance)
    {
        // Grows linearly from 0 at lodNearDistance to 25 ticks at farDistance. With the default
        // 1000 and 100000, a distance of 50500 gives 25 * 49500 / 99000 = 12.5 ticks; with one
        // call per tick, the 13th is accepted.
        allowed = tick * 25.0f * (cameraDistance - lodNearDistance) / (farDistance - lodNearDistance);
    }
    // Close to lodNearDistance the formula falls below one tick: at 2000 it gives about 0.25. With
    // the default distances this floor holds up to 4960.
    if (allowed < tick)
    {
        allowed = tick;
    }
    // A lastTime of 0 counts as no time accepted yet. A step exactly as long as the allowance
    // still waits.
    if (lastTime == 0.0f || step > allowed)
    {
        updateFlags |= kUpdateTime;
        lastTime = time;
    }
}

void GraphicObject::Update(float time, NiCamera* /*camera*/, bool /*onlyWhenLodChanges*/)
{
    if (!root)
    {
        return;
    }
    // A negative time leaves the animation alone and applies only the texture changes.
    if (time >= 0.0f)
    {
        AcceptTime(time);
    }
    for (std::int32_t slot = 0; slot < GraphicObjectTextureSlots::kSlotCount; ++slot)
    {
        if ((updateFlags & kSlotUpdateFlags[slot]) != 0)
        {
            ApplyTextureSlot(slot, textureSlots, nullptr);
            updateFlags &= ~kSlotUpdateFlags[slot];
        }
    }
    // This flag spares the walk over all attachments, so whoever marks an attachment dirty must
    // set it too, or the change is not applied.
    if (attachmentTexturesDirty)
    {
        for (auto& [id, attachment] : attachments)
        {
            if (!attachment.texturesDirty)
            {
                continue;
            }
            // An attachment without a node of its own has its textures applied at its parent.
            NiAVObject* target = attachment.node ? static_cast<NiAVObject*>(attachment.node)
                                                 : static_cast<NiAVObject*>(attachment.parent);
            ApplyTextureSlot(0, attachment.textureSlots, target);
            ApplyTextureSlot(1, attachment.textureSlots, target);
            attachment.texturesDirty = false;
        }
        attachmentTexturesDirty = false;
    }
}

void GraphicObject::Cull(NiCamera* camera)
{
    if (root && camera)
    {
        root->CullAndCollect(*camera);
        neverCulled = false;
    }
}

bool GraphicObject::IsBeyondFarDistance() const
{
    // At exactly farDistance the object already counts as beyond here, while AcceptTime calls it
    // far only past that value.
    return (objectFlags & kObjectDistanceCulling) != 0 && cameraDistance >= farDistance;
}

std::int32_t GraphicObject::DetermineShader(const std::wstring& /*name*/, const std::wstring& /*folder*/,
                                            const std::wstring& /*normalMapName*/, NiAVObject* /*node*/)
{
    return shader;
}

NiAVObject* GraphicObject::GetRoot(std::int32_t /*level*/) const
{
    return root;
}

void GraphicObject::CollectGeometry()
{
    CollectVisibleGeometry(root, geometries);
}

std::uint32_t GraphicObject::GetMemoryUsage() const
{
    // An estimate with fixed sizes of two bytes per character and four per pointer; scene and
    // textures are not counted. Names of 20 characters together, 10 geometries and nothing else
    // give 40 + 40 = 80.
    std::size_t bytes = 2 * (folder.size() + name.size()) + 4 * lodNodes.capacity() + 4 * geometries.size();
    for (const auto& [id, attachment] : attachments)
    {
        bytes += 792 + 2 * (attachment.name.size() + attachment.folder.size()) + 4 * attachment.hiddenParts.size() +
                 4 * attachment.boneLevelNodes.size();
    }
    return static_cast<std::uint32_t>(bytes);
}

void GraphicObject::RecordAlphaStates()
{
    for (NiGeometry* geometry : geometries)
    {
        if (!geometry || geometry->GetAppCulled() ||
            ObjectIsKindOf(&NiBillboardNode::ms_kTypeRecord, geometry->GetParent()))
        {
            continue;
        }
        auto* alpha = static_cast<NiAlphaProperty*>(geometry->FindPropertyOfType(NiProperty::ALPHA));
        if (alpha)
        {
            const bool blended = alpha->GetAlphaBlending();
            hasAlphaBlending = hasAlphaBlending || blended;
            // Records the blending as it is now. Geometry without an alpha property gets no entry,
            // so SelectGeometryPass leaves its culling alone.
            geometryAlpha.emplace_back(geometry, blended);
        }
    }
}

bool GraphicObject::WasAlphaBlended(const NiGeometry* geometry) const
{
    if (!hasAlphaBlending)
    {
        return false;
    }
    for (const auto& [entry, blended] : geometryAlpha)
    {
        if (entry == geometry)
        {
            return blended;
        }
    }
    // Geometry that was not recorded answers like opaque geometry.
    return false;
}

void GraphicObject::SelectGeometryPass(std::int32_t pass)
{
    // Without any blended geometry no pass changes anything, not even pass 3.
    if (!hasAlphaBlending || pass < 0 || pass > 3)
    {
        return;
    }
    // For a blended geometry that is not hidden, passes 0 to 3 give shown, culled, shown, culled;
    // an opaque one gives shown, shown, culled, culled. The last pass stays in force until another
    // is selected.
    for (const auto& [geometry, blended] : geometryAlpha)
    {
        bool hidden = false;
        for (const auto& [number, part] : hiddenParts)
        {
            if (part.geometry == geometry)
            {
                hidden = part.hideCount != 0;
            }
        }
        // Pass 3 takes the default branch and keeps this value.
        bool culled = true;
        switch (pass)
        {
        case 0:
            culled = hidden;
            break;
        case 1:
            culled = hidden || blended;
            break;
        case 2:
            culled = hidden || !blended;
            break;
        default:
            break;
        }
        geometry->SetAppCulled(culled);
    }
}

void GraphicObject::SetFrontTranslation(const NiPoint3& point)
{
    // The comparison is exact, so repeating the same point costs no transform update while the
    // smallest change does.
    if (!SamePoint(frontTranslation, point))
    {
        frontTranslation = point;
        updateFlags |= kUpdateTransform;
    }
}

void GraphicObject::SetBackTranslation(const NiPoint3& point)
{
    if (!SamePoint(backTranslation, point))
    {
        backTranslation = point;
        updateFlags |= kUpdateTransform;
    }
}

// Searches depth first and stops at the first particle system. Empty child places are covered by
// the null test, and culled branches are searched as well.
bool GraphicObject::ContainsParticleSystem(const NiAVObject* object)
{
    if (!object)
    {
        return false;
    }
    if (IsParticleSystem(object))
    {
        return true;
    }
    if (const auto* node = NiDynamicCast<NiNode>(object))
    {
        for (std::uint32_t index = 0; index < node->GetArrayCount(); ++index)
        {
            if (ContainsParticleSystem(node->GetAt(index)))
            {
                return true;
            }
        }
    }
    return false;
}

void GraphicObject::CollectVisibleGeometry(NiAVObject* object, std::vector<NiGeometry*>& out)
{
    CollectGeometryBelow(object, out, true);
}

bool GraphicObject::GetSharedGeometry(std::vector<NiGeometry*>& out) const
{
    // Emptied before the lookup, so a false answer never leaves old pointers in `out`.
    out.clear();
    const GraphicDataEntry* entry = GRAPHICDATA()->FindEntry(name, folder);
    NiAVObject* scene = entry ? entry->GetSceneRoot() : nullptr;
    if (!scene)
    {
        return false;
    }
    // These geometries belong to the entry's scene, which other objects may share, so they are for
    // reading and not for changes meant for one object.
    CollectVisibleGeometry(scene, out);
    return true;
}

void GraphicObject::AttachShaderToSubtree(NiAVObject* node, std::int32_t shaderNumber)
{
    if (node)
    {
        SetShaderOnSubtree(node, SHADERSYSTEM()->GetShader(static_cast<EShader>(shaderNumber)), true);
    }
}

void GraphicObject::PrepareGeometryForRenderer(bool mayChange)
{
    for (NiGeometry* geometry : geometries)
    {
        // The helper's flag has the opposite sense of mayChange, hence the negation.
        PrepareSubtreeForRenderer(geometry, !mayChange);
    }
}
