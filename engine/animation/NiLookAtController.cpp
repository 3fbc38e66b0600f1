/*
 * Turns the target object towards another object on each update, through the shared
 * ComputeLookAtRotation. The look-at object is a plain pointer, so the remaining methods mostly
 * keep that reference right: cloning first copies it and then redirects it to the cloned object,
 * streaming saves it as a link, and comparison goes by its name.
 */
#include "engine/animation/NiLookAtController.h"

#include "engine/animation/LookAtRotation.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiAVObject.h"

#include <cstring>

NI_IMPLEMENT_TYPE_RECORD(NiLookAtController, NiTimeController)

namespace
{
// Files before this keep the look-at flags in the controller's flag word, above its five low bits.
constexpr std::uint32_t OwnFlagsVersion = NiStream::Version(10, 0, 1, 2);
} // namespace

NiObject* NiLookAtController::CreateObject()
{
    return new NiLookAtController;
}

NiLookAtController::NiLookAtController()
{
    // The update ignores the time it is given, so there is nothing to fold.
    m_bFoldsOwnTime = false;
}

void NiLookAtController::UpdateAtTime(float)
{
    auto* target = NiDynamicCast<NiAVObject>(GetTarget());
    // With no look-at object, a target that is not a scene object or an inactive controller, the
    // target keeps its present rotation.
    if (!m_pkLookAt || !target || !GetActive())
    {
        return;
    }
    Matrix3x3 rotation;
    // The object's own translation is passed as the viewing position; NiLookAtInterpolator uses
    // the same function with a translation that may be animated.
    ComputeLookAtRotation(*m_pkLookAt, *target, target->GetTranslate(), m_usLookAtFlags, rotation);
    target->SetRotate(rotation);
}

bool NiLookAtController::TargetIsValid(const NiObjectNET* target) const
{
    return NiDynamicCast<NiAVObject>(target) != nullptr;
}

NiObject* NiLookAtController::CloneInstance(CloneContext& context)
{
    auto* clone = new NiLookAtController;
    CopyMembers(clone, context);
    clone->m_bFoldsOwnTime = m_bFoldsOwnTime;
    clone->m_usLookAtFlags = m_usLookAtFlags;
    // For now the clone looks at the original's object; FinishClone changes that once the whole
    // set has been cloned.
    clone->m_pkLookAt = m_pkLookAt;
    return clone;
}

void NiLookAtController::FinishClone(CloneContext& context)
{
    NiTimeController::FinishClone(context);
    // The map leads from originals to their clones, and this method runs on the original, so its
    // own clone has to be looked up first.
    const auto self = context.m_kCloneMap.find(this);
    if (self == context.m_kCloneMap.end() || !m_pkLookAt)
    {
        return;
    }
    const auto found = context.m_kCloneMap.find(m_pkLookAt);
    // If the look-at object was cloned along with this controller, the clone follows the copy. If
    // it lies outside the cloned set, it is not in the map and the clone keeps looking at the
    // original.
    if (found != context.m_kCloneMap.end() && NiDynamicCast<NiAVObject>(found->second))
    {
        static_cast<NiLookAtController*>(self->second)->m_pkLookAt = static_cast<NiAVObject*>(found->second);
    }
}

void NiLookAtController::ReadFromStream(NiStream& stream)
{
    NiTimeController::ReadFromStream(stream);
    if (stream.GetFileVersion() >= OwnFlagsVersion)
    {
        stream.Read(m_usLookAtFlags);
    }
    else
    {
        // Drops the five low bits and keeps the next eight: a word of 0x0068 gives flags of 3.
        m_usLookAtFlags = static_cast<std::uint16_t>((stream.m_usLegacyControllerFlags >> 5) & 0xFF);
    }
    // Taken after the base's links; ResolveLinks claims it at the same place, after the base has
    // claimed its own.
    stream.TakeLinkIndex();
}

void NiLookAtController::ResolveLinks(NiStream& stream)
{
    NiTimeController::ResolveLinks(stream);
    m_pkLookAt = stream.NextLinkedObjectAs<NiAVObject>();
}

bool NiLookAtController::RegisterForWrite(NiStream& stream)
{
    if (!NiTimeController::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_pkLookAt)
    {
        // Puts the look-at object among the stream's objects, so that the link written later has
        // something to refer to.
        m_pkLookAt->RegisterForWrite(stream);
    }
    return true;
}

void NiLookAtController::WriteToStream(NiStream& stream)
{
    NiTimeController::WriteToStream(stream);
    stream.Write(m_usLookAtFlags);
    stream.WriteLink(m_pkLookAt);
}

bool NiLookAtController::IsEqualTo(const NiObject* other) const
{
    if (!NiTimeController::IsEqualTo(other))
    {
        return false;
    }
    const auto* controller = static_cast<const NiLookAtController*>(other);
    if (m_usLookAtFlags != controller->m_usLookAtFlags)
    {
        return false;
    }
    // By name: comparing the look-at objects whole would walk the scene back to this controller's
    // own target (an object looking at its parent, say) and never end.
    const NiAVObject* mine = m_pkLookAt;
    const NiAVObject* theirs = controller->m_pkLookAt;
    if (!mine || !theirs)
    {
        // Reached when at least one is null, so this is true only if both are.
        return mine == theirs;
    }
    if (!mine->GetName() || !theirs->GetName())
    {
        // At least one name is null here, so two unnamed objects count as equal even when they are
        // different objects.
        return mine->GetName() == theirs->GetName();
    }
    return std::strcmp(mine->GetName(), theirs->GetName()) == 0;
}

void NiLookAtController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiTimeController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiLookAtController"));
}
