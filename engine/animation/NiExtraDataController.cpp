/*
 * Ties a controller to one extra data of its target, which is found by name. Binding, link fixup
 * and cloning can each run the same lookup, and its result is kept in m_spExtraData for derived
 * controllers to write through. Only the name goes to and from the stream; the pointer is rebuilt
 * once the target is known. A failed lookup leaves the pointer null, and the controller then
 * animates nothing.
 */
#include "engine/animation/NiExtraDataController.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiObjectNET.h"
#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiExtraDataController, NiSingleInterpController)

bool NiExtraDataController::AcceptsTarget(NiObjectNET* target) const
{
    return target && m_kExtraDataName && target->FindExtraData(m_kExtraDataName->c_str()) != nullptr;
}

void NiExtraDataController::SetExtraDataName(const char* name)
{
    if (name)
    {
        m_kExtraDataName = name;
    }
    else
    {
        m_kExtraDataName.reset();
    }
}

void NiExtraDataController::FindExtraDataOfTarget()
{
    // A missing target or name stores null, so a binding from an earlier target or name does not
    // survive the call.
    NiObjectNET* target = GetTarget();
    m_spExtraData = target && m_kExtraDataName ? target->FindExtraData(m_kExtraDataName->c_str()) : nullptr;
}

void NiExtraDataController::BindTarget(NiObjectNET* target)
{
    // Leaving the old chain may release the last reference to this controller; it must live
    // until the lookup below is done.
    const NiPointer<NiExtraDataController> keepAlive(this);
    // Dropped before the base class changes the target, so the old target's extra data is not held
    // while the new one is being bound.
    m_spExtraData = nullptr;
    NiSingleInterpController::BindTarget(target);
    FindExtraDataOfTarget();
}

void NiExtraDataController::CopyMembers(NiExtraDataController* clone, CloneContext& context)
{
    NiSingleInterpController::CopyMembers(clone, context);
    clone->m_kExtraDataName = m_kExtraDataName;
}

void NiExtraDataController::FinishClone(CloneContext& context)
{
    NiSingleInterpController::FinishClone(context);
    auto self = context.m_kCloneMap.find(this);
    // CopyMembers copies the name but not m_spExtraData, so a clone that leaves here, or at the
    // target test below, stays unbound.
    if (self == context.m_kCloneMap.end() || !GetTarget() || !m_spExtraData)
    {
        return;
    }
    auto* clone = static_cast<NiExtraDataController*>(self->second);
    if (!clone->GetTarget())
    {
        return;
    }
    auto data = context.m_kCloneMap.find(m_spExtraData);
    if (data != context.m_kCloneMap.end())
    {
        // The extra data was cloned too, so the clone binds straight to that copy. The cast gives
        // null if the mapped object is not an extra data.
        clone->m_spExtraData = NiDynamicCast<NiExtraData>(data->second);
    }
    else
    {
        // The extra data was shared, not copied: the copy's target holds it under the same name.
        clone->FindExtraDataOfTarget();
    }
}

void NiExtraDataController::ReadFromStream(NiStream& stream)
{
    NiSingleInterpController::ReadFromStream(stream);
    stream.ReadString(m_kExtraDataName);
}

void NiExtraDataController::AfterLinkFixup(NiStream& stream)
{
    NiSingleInterpController::AfterLinkFixup(stream);
    // The lookup searches the target's extra data, so it has to wait until links have become
    // pointers.
    if (GetTarget())
    {
        FindExtraDataOfTarget();
    }
}

void NiExtraDataController::WriteToStream(NiStream& stream)
{
    NiSingleInterpController::WriteToStream(stream);
    stream.WriteString(m_kExtraDataName);
}

bool NiExtraDataController::IsEqualTo(const NiObject* other) const
{
    if (!NiSingleInterpController::IsEqualTo(other))
    {
        return false;
    }
    const auto* theirs = static_cast<const NiExtraDataController*>(other);
    // Two unbound controllers pass, one bound and one unbound differ, and two bound ones are
    // compared by the content of their extra data, not by address.
    if (m_spExtraData || theirs->m_spExtraData)
    {
        if (!m_spExtraData || !theirs->m_spExtraData || !m_spExtraData->IsEqualTo(theirs->m_spExtraData))
        {
            return false;
        }
    }
    return m_kExtraDataName == theirs->m_kExtraDataName;
}

void NiExtraDataController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiSingleInterpController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiExtraDataController"));
    strings.push_back(MakeStringViewerString("Extra Data Name", GetExtraDataName()));
}
