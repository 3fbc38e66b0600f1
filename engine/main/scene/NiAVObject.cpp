/*
 * Implements the common part of scene objects: local and world transforms, the property list, the
 * collision object, update flags, culling, streaming and cloning. An update runs controllers, then
 * derives the world transform from the parent's, then the bound, and finally lets the parent chain
 * refresh its bounds. The selective update does only the work that flags set by ComputeUpdateFlags
 * ask for, so those flags must match the attached controllers. Loading takes two passes, with
 * ReadFromStream noting links and ResolveLinks turning them into pointers in the same order.
 * Several methods are empty here and leave the work to derived classes.
 */
#include "engine/main/scene/NiAVObject.h"

#include "engine/main/core/ClassRegistry.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiDynamicEffectState.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiProperty.h"
#include "engine/main/scene/NiPropertyState.h"

#include <cstring>

NI_IMPLEMENT_TYPE_RECORD(NiAVObject, NiObjectNET)

NiAVObject::NiAVObject() = default;

NiAVObject::~NiAVObject()
{
    m_kProperties.clear();
    m_spCollisionObject = nullptr;
}

void NiAVObject::SetParent(NiNode* parent)
{
    // The old parent drops the object before the new one is recorded. The new parent's child list
    // is not touched here.
    if (m_pkParent)
    {
        NiAVObjectPtr removed = m_pkParent->RemoveChild(this);
    }
    m_pkParent = parent;
}

void NiAVObject::SetAppCulled(bool culled)
{
    SetFlag(APP_CULLED, culled);
}

void NiAVObject::SetFlag(std::uint16_t bit, bool on)
{
    m_usFlags = static_cast<std::uint16_t>(on ? (m_usFlags | bit) : (m_usFlags & ~bit));
}

void NiAVObject::AttachProperty(NiProperty* property)
{
    // The newest property goes to the front, where FindPropertyOfType meets it first. Duplicates
    // are not checked: an older property of the same type stays in the list behind it.
    m_kProperties.emplace_front(property);
}

NiProperty* NiAVObject::FindPropertyOfType(std::int32_t typeId) const
{
    for (const NiPropertyPtr& property : m_kProperties)
    {
        if (property && property->GetPropertyType() == typeId)
        {
            return property;
        }
    }
    return nullptr;
}

NiPointer<NiProperty> NiAVObject::DetachPropertyOfType(std::int32_t typeId)
{
    for (auto it = m_kProperties.begin(); it != m_kProperties.end(); ++it)
    {
        if (*it && (*it)->GetPropertyType() == typeId)
        {
            // Taking a reference before the erase keeps the property alive when the list held the
            // last one.
            NiPropertyPtr found = *it;
            m_kProperties.erase(it);
            return found;
        }
    }
    return nullptr;
}

void NiAVObject::SetCollisionObject(NiCollisionObject* collisionObject)
{
    if (collisionObject == m_spCollisionObject)
    {
        return;
    }
    m_spCollisionObject = collisionObject;
    // The pointer is stored before the back link is set, so a call back into this method with the
    // same object would stop at the equality test above.
    if (collisionObject && collisionObject->GetSceneObject() != this)
    {
        collisionObject->SetSceneGraphObject(this);
    }
}

void NiAVObject::UpdateTree(float time, bool runControllers)
{
    // The subtree comes first because the parent's bound is built from bounds that must already be
    // up to date.
    UpdateSubtreeDown(time, runControllers);
    if (m_pkParent)
    {
        m_pkParent->PropagateBoundUp();
    }
}

void NiAVObject::UpdateTreeFlagged(float time)
{
    UpdateFlaggedParts(time);
    if (m_pkParent)
    {
        m_pkParent->PropagateBoundUp();
    }
}

void NiAVObject::RefreshPropertyStates()
{
    // The starting state covers the ancestors only; this object's own properties are left to
    // PushPropertyState. A root starts from a fresh, empty state.
    NiPointer<NiPropertyState> state =
        m_pkParent ? m_pkParent->AccumulatedPropertyState() : NiPointer<NiPropertyState>(new NiPropertyState);
    PushPropertyState(state);
}

void NiAVObject::RefreshEffectStates()
{
    // Unlike the property state, the effect state of a root starts as null.
    NiPointer<NiDynamicEffectState> state = m_pkParent ? m_pkParent->AccumulatedEffectState() : nullptr;
    PushEffectState(state);
}

NiPropertyState* NiAVObject::MergeProperties(NiPropertyState* state, bool copy)
{
    if (m_kProperties.empty())
    {
        return state;
    }
    // Copying protects a state that others still use. With no properties the early return hands
    // back the same state even when a copy was asked for, so a caller must not assume the result
    // is its own to change. The state must not be null once there are properties.
    NiPropertyState* result = copy ? new NiPropertyState(*state) : state;
    for (const NiPropertyPtr& property : m_kProperties)
    {
        if (property)
        {
            result->SetProperty(property);
        }
    }
    return result;
}

NiPointer<NiPropertyState> NiAVObject::AccumulatedPropertyState()
{
    // The recursion climbs to the root, which creates the state, and each level adds its
    // properties on the way back. Merging in place is fine because the state was made for this
    // call.
    NiPointer<NiPropertyState> state =
        m_pkParent ? m_pkParent->AccumulatedPropertyState() : NiPointer<NiPropertyState>(new NiPropertyState);
    return MergeProperties(state, false);
}

void NiAVObject::CullAndCollect(NiCamera& camera)
{
    if (GetAppCulled())
    {
        return;
    }
    FrustumPlanes& planes = camera.GetFrustumPlanes();
    // IsOutsideFrustum switches off planes that the bound lies fully inside, and the objects below
    // inherit that. The saved mask is put back afterwards so that siblings are tested against all
    // the planes that applied here.
    const std::uint32_t saved = planes.m_uiActivePlanes;
    // No active planes means that an enclosing bound was already inside all of them, so no test is
    // needed and there is no mask to restore.
    if (saved == 0)
    {
        CollectVisible(camera);
        return;
    }
    if (!IsOutsideFrustum(camera))
    {
        CollectVisible(camera);
    }
    planes.m_uiActivePlanes = saved;
}

bool NiAVObject::IsOutsideFrustum(NiCamera& camera) const
{
    FrustumPlanes& planes = camera.GetFrustumPlanes();
    const NiPoint3& center = m_kWorldBound.m_kCenter;
    const float radius = m_kWorldBound.m_fRadius;
    for (std::uint32_t i = 0; i < FrustumPlanes::MAX_PLANES; ++i)
    {
        const std::uint32_t bit = 1u << i;
        if (!(planes.m_uiActivePlanes & bit))
        {
            continue;
        }
        const Plane& plane = planes.m_akPlanes[i];
        // Signed distance of the centre, positive on the inner side. With radius 2, a distance of
        // -3 is outside, 1 straddles the plane and keeps it active, and 3 is fully inside. Exactly
        // -2, a sphere touching from outside, counts as outside.
        const float distance = plane.m_kNormal * center - plane.m_fConstant;
        if (distance <= -radius)
        {
            return true;
        }
        if (distance >= radius)
        {
            // Whatever the bound encloses is inside this plane too, so the plane is dropped for
            // the objects below: for i = 2, a mask of 0x07 becomes 0x03.
            planes.m_uiActivePlanes &= ~bit;
        }
    }
    return false;
}

bool NiAVObject::HasPropertyControllers() const
{
    for (const NiPropertyPtr& property : m_kProperties)
    {
        if (property && property->GetControllers())
        {
            return true;
        }
    }
    return false;
}

bool NiAVObject::HasTransformController() const
{
    for (const NiTimeController* walk = GetControllers(); walk; walk = walk->GetNext())
    {
        if (walk->MovesTarget())
        {
            return true;
        }
    }
    return false;
}

void NiAVObject::RunControllersWithProperties(float time, bool withProperties)
{
    // Property controllers run before the object's own. Properties without controllers are
    // skipped.
    if (withProperties)
    {
        for (const NiPropertyPtr& property : m_kProperties)
        {
            if (property && property->GetControllers())
            {
                property->Update(time);
            }
        }
    }
    for (NiTimeController* walk = GetControllers(); walk; walk = walk->GetNext())
    {
        walk->UpdateAtTime(time);
    }
}

void NiAVObject::CollectAnimatedParts(std::vector<NiObjectNET*>& parts) const
{
    for (const NiPropertyPtr& property : m_kProperties)
    {
        if (property && property->GetControllers())
        {
            // The collected pointers hold no reference, so the list is good only as long as the
            // properties live.
            parts.push_back(property);
        }
    }
}

void NiAVObject::RunControllers(float time)
{
    RunControllersWithProperties(time, true);
}

void NiAVObject::RecomputeModelBound() {}

void NiAVObject::BakeTransform(const Matrix3x3&, const NiPoint3&, bool) {}

NiAVObject* NiAVObject::FindObjectByName(const char* name)
{
    const char* own = GetName();
    // An unnamed object matches nothing, not even a null search name. The comparison is exact and
    // case-sensitive.
    if (!name || !own)
    {
        return nullptr;
    }
    return std::strcmp(name, own) == 0 ? this : nullptr;
}

void NiAVObject::ComputeUpdateFlags(bool& selective, bool transforms, bool& rigid)
{
    // The transforms argument says whether something above moves; a moving ancestor forces this
    // object to recompute its world data too. The rigid output tells the caller whether this
    // object stays fixed relative to its parent.
    const bool own = HasTransformController();
    rigid = !own;
    transforms = transforms || own;
    const bool props = HasPropertyControllers();
    // A controller that does not move the object still needs its turn: it sets selective, while
    // transforms stays as the caller passed it.
    selective = transforms || props || GetControllers();
    SetFlag(SELECTIVE_UPDATE, selective);
    SetFlag(SELECTIVE_UPDATE_TRANSFORMS, transforms);
    SetFlag(SELECTIVE_UPDATE_PROPERTY_CONTROLLERS, props);
    // The rigid flag is set whatever the output above says, since this base class has no children
    // that could move against it.
    SetFlag(SELECTIVE_UPDATE_RIGID, true);
}

void NiAVObject::UpdateSubtreeDown(float time, bool runControllers)
{
    if (runControllers)
    {
        RunControllersWithProperties(time, true);
    }
    // Controllers may have changed the local transform, so the world transform follows them, and
    // the bound follows the transform it depends on.
    UpdateWorldTransform();
    RecomputeWorldBound();
}

void NiAVObject::UpdateFlaggedParts(float time)
{
    // The object's own controllers run in any case; only property controllers and the transform
    // work depend on flags. A controller attached later has its full effect only after
    // ComputeUpdateFlags has run again.
    RunControllersWithProperties(time, GetFlag(SELECTIVE_UPDATE_PROPERTY_CONTROLLERS));
    if (GetFlag(SELECTIVE_UPDATE_TRANSFORMS))
    {
        UpdateWorldTransform();
        RecomputeWorldBound();
    }
}

void NiAVObject::UpdateFlaggedRigid(float time)
{
    // The qualified call stays with this class's version even where a derived class overrides
    // UpdateFlaggedParts.
    NiAVObject::UpdateFlaggedParts(time);
}

void NiAVObject::PushPropertyState(NiPropertyState*) {}

void NiAVObject::PushEffectState(NiDynamicEffectState*) {}

void NiAVObject::UpdateWorldTransform()
{
    // The parent's world transform must already be current, which is why updates run from the top
    // down. The collision object is told afterwards so that it sees the new transform.
    m_kWorld = m_pkParent ? ComposeTransforms(m_pkParent->GetWorldTransform(), m_kLocal) : m_kLocal;
    if (m_spCollisionObject)
    {
        m_spCollisionObject->UpdateWorldData();
    }
}

void NiAVObject::RecomputeWorldBound() {}

void NiAVObject::CollectVisible(NiCamera&) {}

void NiAVObject::ReleaseRendererData(NiRenderer* renderer)
{
    if (!renderer)
    {
        return;
    }
    for (const NiPropertyPtr& property : m_kProperties)
    {
        // The type test is what justifies the static_cast below. The walk stops at the first
        // material, so a second one in the list is not dropped.
        if (property && property->GetPropertyType() == NiProperty::MATERIAL)
        {
            renderer->DropMaterialData(static_cast<NiMaterialProperty*>(property.Get()));
            return;
        }
    }
}

NiObject* NiAVObject::GetSceneParent() const
{
    return m_pkParent;
}

void NiAVObject::SetOldUpdateFlagsRecursive()
{
    // Clears bit 4 and sets bits 1 to 3, leaving the rest alone: 0x0011 becomes 0x000F.
    m_usFlags = static_cast<std::uint16_t>((m_usFlags & 0xFFEF) | 0x000E);
    if (NiNode* node = NiDynamicCast<NiNode>(this))
    {
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
        {
            // Slots in a node's child array can be empty.
            if (NiAVObject* child = node->GetAt(i))
            {
                child->SetOldUpdateFlagsRecursive();
            }
        }
    }
}

// --- streaming ---

void NiAVObject::ReadFromStream(NiStream& stream)
{
    NiObjectNET::ReadFromStream(stream);
    const std::uint32_t version = stream.GetFileVersion();
    std::uint16_t readFlags = 0;
    stream.Read(readFlags);
    // Widened to 32 bits so that the shifts below lose nothing before the final mask. Each step
    // turns one older layout into the next, so the oldest files pass through all of them and the
    // order matters.
    std::uint32_t flags = readFlags;
    if (version < NiStream::Version(4, 1, 0, 11))
    {
        // Moves bits 3 and up by one place, leaving bit 3 clear: 0x000D becomes 0x0015.
        flags = ((flags & 0xFFF8) << 1) | (flags & 0x0007);
    }
    if (version < NiStream::Version(4, 1, 0, 12))
    {
        // Keeps bits 0 to 3, sets bits 4 to 6 and moves bits 4 to 11 up to 8 to 15: 0x0015 becomes
        // 0x0175.
        flags = (flags & 0x000F) | 0x0070 | ((flags & 0x0FF0) << 4);
    }
    if (version < NiStream::Version(5, 0, 0, 1))
    {
        // Moves bits 8 and up by one place, leaving bit 8 clear: 0x0175 becomes 0x0275.
        flags = ((flags & 0xFF00) << 1) | (flags & 0x00FF);
    }
    flags &= 0xFFFF;
    std::uint32_t propagationMode = 0;
    const bool legacyCollision = version < NiStream::Version(5, 0, 0, 19);
    if (legacyCollision)
    {
        // Bits 1 to 3 hold the propagation mode in these files. They are taken out and the bits
        // above close the gap, while bit 0 stays: 0x0275 gives mode 2 and flags 0x004F.
        propagationMode = (flags >> 1) & 7;
        flags = ((flags >> 3) & 0xFFFE) | (flags & 1);
    }

    m_kLocal.m_Translate.ReadFromStream(stream);
    m_kLocal.m_Rotate.ReadFromStream(stream);
    stream.Read(m_kLocal.m_fScale);
    NiPoint3 velocity;
    if (legacyCollision)
    {
        // These files store a velocity here, and it has to be read to keep the stream in step.
        velocity.ReadFromStream(stream);
    }
    stream.ReadLinkList();
    if (legacyCollision)
    {
        bool hasVolume;
        if (version < NiStream::Version(4, 1, 0, 0))
        {
            // The oldest files store this flag as 32 bits, later ones as a single byte.
            std::uint32_t value = 0;
            stream.Read(value);
            hasVolume = value != 0;
        }
        else
        {
            hasVolume = stream.ReadBool8();
        }
        // A collision object is made only when the record says something: a volume, a velocity or
        // a mode other than 2. After a failed read the values mean nothing, so none is made.
        if (!stream.IsCorrupt() && (hasVolume || velocity != NiPoint3::ZERO || propagationMode != 2))
        {
            NiObject* created = CreateObjectByClassName("NiCollisionData");
            NiCollisionObject* collision = NiDynamicCast<NiCollisionObject>(created);
            if (collision)
            {
                m_spCollisionObject = collision;
                collision->ConvertLegacyRecord(this, propagationMode, hasVolume, stream);
            }
            else
            {
                if (created)
                {
                    // An object of the wrong type is released by letting a temporary smart pointer
                    // own it.
                    NiObjectPtr discard(created);
                }
                if (hasVolume)
                {
                    // The volume's layout belongs to the collision library; without it every
                    // later block would be misread.
                    stream.MarkCorrupt("an old bounding volume needs the collision library");
                }
            }
        }
    }
    else
    {
        // Notes the single collision link. ResolveLinks fetches it after the property links, under
        // the same version limit.
        stream.TakeLinkIndex();
    }
    if (version < NiStream::Version(10, 0, 1, 2))
    {
        // The whole word is kept on the stream before the object's own flags are cut to bits 0 to
        // 5: 0x004F leaves 0x000F.
        stream.m_usLegacyObjectFlags = static_cast<std::uint16_t>(flags);
        flags &= 0x003F;
    }
    m_usFlags = static_cast<std::uint16_t>(flags);
    // At this point a collision object can only come from an embedded old record; linked ones are
    // converted in ResolveLinks.
    if (version < NiStream::Version(10, 0, 1, 6) && m_spCollisionObject)
    {
        m_spCollisionObject->ConvertAfterLoad(version, 0);
    }
}

void NiAVObject::ResolveLinks(NiStream& stream)
{
    NiObjectNET::ResolveLinks(stream);
    const std::uint32_t version = stream.GetFileVersion();
    const std::uint32_t count = stream.NextLinkCount();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        NiProperty* property = stream.NextLinkedObjectAs<NiProperty>();
        if (version < NiStream::Version(4, 1, 0, 8))
        {
            m_kProperties.emplace_back(property);
        }
        else
        {
            m_kProperties.emplace_front(property);
        }
    }
    if (version >= NiStream::Version(5, 0, 0, 19))
    {
        m_spCollisionObject = stream.NextLinkedObjectAs<NiCollisionObject>();
        if (m_spCollisionObject)
        {
            m_spCollisionObject->ConvertAfterLoad(version, 0);
        }
    }
}

bool NiAVObject::RegisterForWrite(NiStream& stream)
{
    if (!NiObjectNET::RegisterForWrite(stream))
    {
        return false;
    }
    // What WriteToStream links to is registered here first: the properties and the collision
    // object.
    for (const NiPropertyPtr& property : m_kProperties)
    {
        if (property)
        {
            property->RegisterForWrite(stream);
        }
    }
    if (m_spCollisionObject)
    {
        m_spCollisionObject->RegisterForWrite(stream);
    }
    return true;
}

void NiAVObject::WriteToStream(NiStream& stream)
{
    NiObjectNET::WriteToStream(stream);
    stream.Write(m_usFlags);
    m_kLocal.m_Translate.WriteToStream(stream);
    m_kLocal.m_Rotate.WriteToStream(stream);
    stream.Write(m_kLocal.m_fScale);
    // The count includes null entries, so the loop must write a link for each entry without
    // skipping any.
    stream.Write(static_cast<std::uint32_t>(m_kProperties.size()));
    for (auto it = m_kProperties.rbegin(); it != m_kProperties.rend(); ++it)
    {
        stream.WriteLink(*it);
    }
    stream.WriteLink(m_spCollisionObject);
}

bool NiAVObject::IsEqualTo(const NiObject* other) const
{
    if (!NiObjectNET::IsEqualTo(other))
    {
        return false;
    }
    // The cast relies on the base comparison having accepted the other object's type. World data
    // and flags other than the culled one are not compared here.
    const auto* object = static_cast<const NiAVObject*>(other);
    if (GetAppCulled() != object->GetAppCulled() || m_kLocal.Differs(object->m_kLocal) ||
        m_kProperties.size() != object->m_kProperties.size())
    {
        return false;
    }
    // The sizes match by now, so this iterator cannot run past the end. Order counts: the same
    // properties in a different order compare unequal.
    auto theirs = object->m_kProperties.begin();
    for (const NiPropertyPtr& mine : m_kProperties)
    {
        if (static_cast<bool>(mine) != static_cast<bool>(*theirs) || (mine && !mine->IsEqualTo(*theirs)))
        {
            return false;
        }
        ++theirs;
    }
    if (static_cast<bool>(m_spCollisionObject) != static_cast<bool>(object->m_spCollisionObject))
    {
        return false;
    }
    return !m_spCollisionObject || m_spCollisionObject->IsEqualTo(object->m_spCollisionObject);
}

void NiAVObject::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObjectNET::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiAVObject"));
    strings.push_back(MakeBoolViewerString("m_bAppCulled", GetAppCulled()));
    strings.push_back(MakePoint3ViewerString(m_kLocal.m_Translate, "m_localTranslate"));
    strings.push_back(m_kLocal.m_Rotate.MakeViewerString("m_localRotate"));
    strings.push_back(MakeFloatViewerString("m_fLocalScale", m_kLocal.m_fScale));
    strings.push_back(MakePoint3ViewerString(m_kWorld.m_Translate, "m_worldTranslate"));
    strings.push_back(m_kWorld.m_Rotate.MakeViewerString("m_worldRotate"));
    strings.push_back(MakeFloatViewerString("m_worldScale", m_kWorld.m_fScale));
    strings.push_back(m_kWorldBound.MakeViewerString("m_kWorldBound"));
    strings.push_back(MakeBoolViewerString("SelUpdate", GetFlag(SELECTIVE_UPDATE)));
    strings.push_back(MakeBoolViewerString("SelUpdateTransforms", GetFlag(SELECTIVE_UPDATE_TRANSFORMS)));
    strings.push_back(MakeBoolViewerString("SelUpdateRigid", GetFlag(SELECTIVE_UPDATE_RIGID)));
    strings.push_back(MakeBoolViewerString("SelUpdatePropControllers", GetFlag(SELECTIVE_UPDATE_PROPERTY_CONTROLLERS)));
    for (const NiPropertyPtr& property : m_kProperties)
    {
        if (property)
        {
            strings.push_back(MakePointerViewerString(property->GetClassName(), property.Get()));
        }
    }
    if (m_spCollisionObject)
    {
        strings.push_back(MakePointerViewerString("m_spCollisionObject", m_spCollisionObject.Get()));
    }
}

void NiAVObject::CopyMembers(NiAVObject* clone, CloneContext& context)
{
    NiObjectNET::CopyMembers(clone, context);
    clone->m_usFlags = m_usFlags;
    clone->m_kLocal = m_kLocal;
    for (const NiPropertyPtr& property : m_kProperties)
    {
        if (!property)
        {
            continue;
        }
        // A property already in the clone map is reused, so one shared by several objects stays
        // shared among their copies.
        auto found = context.m_kCloneMap.find(property);
        NiObject* copy = found != context.m_kCloneMap.end() ? found->second : property->CloneInstance(context);
        clone->m_kProperties.emplace_front(static_cast<NiProperty*>(copy));
    }
    if (m_spCollisionObject)
    {
        // Going through the setter also points the cloned collision object at the clone.
        clone->SetCollisionObject(static_cast<NiCollisionObject*>(m_spCollisionObject->CloneInstance(context)));
    }
}

void NiAVObject::FinishClone(CloneContext& context)
{
    NiObjectNET::FinishClone(context);
    for (const NiPropertyPtr& property : m_kProperties)
    {
        // A shared property can be reached from several objects; one already in the process map is
        // not finished again.
        if (property && !context.m_kProcessMap.count(property))
        {
            property->FinishClone(context);
        }
    }
    if (m_spCollisionObject)
    {
        m_spCollisionObject->FinishClone(context);
    }
}

void NiAVObject::RemoveAllProperties()
{
    // Property states accumulated earlier are not changed by this; RefreshPropertyStates builds
    // new ones.
    m_kProperties.clear();
}
