/*
 * Limits updates, culling and bounds to one chosen child while the others fall behind, and catches
 * a child up when it is needed. Each restricted update pass raises a stamp on the node and copies
 * it to the child that was served, so a differing child stamp marks a missed pass. The time and
 * controller flag of the last pass are kept so that a late child can repeat it. Code that changes
 * the child array has to keep the stamp list in step with it.
 */
#include "engine/main/scene/NiSwitchNode.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiSwitchNode, NiNode)

NiObject* NiSwitchNode::CreateObject()
{
    return new NiSwitchNode;
}

NiAVObject* NiSwitchNode::GetActiveChild() const
{
    // The sign is tested before the cast, since -1 would turn into a huge unsigned number. An
    // index past the end and an empty slot both give null as well.
    if (m_iIndex < 0 || static_cast<std::uint32_t>(m_iIndex) >= m_kChildren.GetSize())
    {
        return nullptr;
    }
    return m_kChildren.GetAt(static_cast<std::uint32_t>(m_iIndex));
}

void NiSwitchNode::InsertChild(NiAVObject* child, bool firstFreeSlot)
{
    m_uiUpdateStamp = 1;
    NiNode::InsertChild(child, firstFreeSlot);
    m_kChildStamps.push_back(0);
}

NiAVObjectPtr NiSwitchNode::ReplaceChildAt(std::uint32_t index, NiAVObject* child)
{
    m_uiUpdateStamp = 1;
    // The stamp list can be shorter than the child array, so it grows to cover the slot; the zero
    // stamp differs from the node's stamp of 1 and marks the new child as not yet updated.
    if (index >= m_kChildStamps.size())
    {
        m_kChildStamps.resize(index + 1, 0);
    }
    m_kChildStamps[index] = 0;
    return NiNode::ReplaceChildAt(index, child);
}

// Must run after the base class has removed the child, because it tests whether the active slot is
// now empty. With index 2 active, removing child 2 resets the index to -1, while removing child 0
// leaves it at 2 as long as slot 2 is still filled.
void NiSwitchNode::ClearIndexWhenGone()
{
    if (m_iIndex >= 0 && !GetActiveChild())
    {
        m_iIndex = -1;
    }
}

NiAVObjectPtr NiSwitchNode::RemoveChild(NiAVObject* child)
{
    m_uiUpdateStamp = 1;
    // The slot is looked up before the base class removes the child, as the pointer can't be found
    // in the array afterwards.
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (m_kChildren.GetAt(i) == child)
        {
            if (i < m_kChildStamps.size())
            {
                m_kChildStamps[i] = 0;
                // Only a stamp at the very end is dropped; one in the middle is just zeroed, so
                // the stamps behind it keep their positions.
                if (i + 1 == m_kChildStamps.size())
                {
                    m_kChildStamps.pop_back();
                }
            }
            break;
        }
    }
    NiAVObjectPtr removed = NiNode::RemoveChild(child);
    ClearIndexWhenGone();
    return removed;
}

NiAVObjectPtr NiSwitchNode::RemoveChildAt(std::uint32_t index)
{
    m_uiUpdateStamp = 1;
    if (index < m_kChildStamps.size())
    {
        m_kChildStamps[index] = 0;
        if (index + 1 == m_kChildStamps.size())
        {
            m_kChildStamps.pop_back();
        }
    }
    NiAVObjectPtr removed = NiNode::RemoveChildAt(index);
    ClearIndexWhenGone();
    return removed;
}

// Repeats the last pass for one child if its stamp differs from the node's. With the node at 5 and
// the child at 4, the child is updated with the saved time and flag and then holds 5, so a second
// call does nothing. An empty slot is skipped.
void NiSwitchNode::BringChildUpToDate(std::uint32_t index)
{
    if (index >= m_kChildStamps.size())
    {
        m_kChildStamps.resize(index + 1, 0);
    }
    NiAVObject* child = index < m_kChildren.GetSize() ? m_kChildren.GetAt(index).Get() : nullptr;
    if (child && m_kChildStamps[index] != m_uiUpdateStamp)
    {
        m_kChildStamps[index] = m_uiUpdateStamp;
        child->UpdateSubtreeDown(m_fLastUpdateTime, m_bLastRunControllers);
    }
}

void NiSwitchNode::RunControllers(float time)
{
    if (!GetUpdateOnlyActive())
    {
        NiNode::RunControllers(time);
        return;
    }
    // A negative index stops even the node's own controllers here, whereas an index without a
    // child still runs them.
    if (m_iIndex < 0)
    {
        return;
    }
    RunControllersWithProperties(time, true);
    if (NiAVObject* child = GetActiveChild())
    {
        child->RunControllers(time);
    }
}

void NiSwitchNode::RecomputeModelBound()
{
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        // Inactive children may have missed passes, so each is caught up before its model bound is
        // computed, and the base class comes last, once the children are done.
        BringChildUpToDate(i);
        if (NiAVObject* child = m_kChildren.GetAt(i))
        {
            child->RecomputeModelBound();
        }
    }
    NiNode::RecomputeModelBound();
}

void NiSwitchNode::UpdateSubtreeDown(float time, bool runControllers)
{
    // Saved before the mode is checked, so a later catch-up uses these values in either mode.
    m_fLastUpdateTime = time;
    m_bLastRunControllers = runControllers;
    if (!GetUpdateOnlyActive())
    {
        NiNode::UpdateSubtreeDown(time, runControllers);
        return;
    }
    // Raising the stamp makes the other children out of date at once. Going from 4 to 5, the
    // active child is set to 5 below and the rest keep their older stamps until BringChildUpToDate
    // reaches them.
    ++m_uiUpdateStamp;
    if (runControllers)
    {
        RunControllersWithProperties(time, true);
    }
    UpdateWorldTransform();
    NiAVObject* child = GetActiveChild();
    if (!child)
    {
        return;
    }
    child->UpdateSubtreeDown(time, runControllers);
    const auto index = static_cast<std::uint32_t>(m_iIndex);
    if (index >= m_kChildStamps.size())
    {
        m_kChildStamps.resize(index + 1, 0);
    }
    m_kChildStamps[index] = m_uiUpdateStamp;
    // The node's bound is simply that of the active child, so it can be copied only after the
    // child's update. Without an active child the method has already returned and the old bound
    // stays.
    m_kWorldBound = child->GetWorldBound();
}

// Shared body of both flagged passes. The node itself is always processed, but the child is
// entered only if it carries SELECTIVE_UPDATE. Once alwaysRigid is set, the child takes the rigid
// path whatever its own rigid flag says.
void NiSwitchNode::UpdateActiveSelectively(float time, bool alwaysRigid)
{
    ++m_uiUpdateStamp;
    RunControllersWithProperties(time, GetFlag(SELECTIVE_UPDATE_PROPERTY_CONTROLLERS));
    UpdateWorldTransform();
    NiAVObject* child = GetActiveChild();
    if (!child)
    {
        return;
    }
    if (child->GetFlag(SELECTIVE_UPDATE))
    {
        if (alwaysRigid || child->GetFlag(SELECTIVE_UPDATE_RIGID))
        {
            child->UpdateFlaggedRigid(time);
        }
        else
        {
            child->UpdateFlaggedParts(time);
        }
    }
    // The index can't be negative here, since GetActiveChild returned a child. The stamp is set
    // even if the child was not flagged, so it counts as current for this pass.
    m_kChildStamps.resize(std::max<std::size_t>(m_kChildStamps.size(), static_cast<std::size_t>(m_iIndex) + 1), 0);
    m_kChildStamps[static_cast<std::uint32_t>(m_iIndex)] = m_uiUpdateStamp;
    m_kWorldBound = child->GetWorldBound();
}

void NiSwitchNode::UpdateFlaggedParts(float time)
{
    // Only the time is saved; the controller flag used for catching up still comes from the last
    // full downward update.
    m_fLastUpdateTime = time;
    if (!GetUpdateOnlyActive())
    {
        NiNode::UpdateFlaggedParts(time);
        return;
    }
    UpdateActiveSelectively(time, false);
}

void NiSwitchNode::UpdateFlaggedRigid(float time)
{
    m_fLastUpdateTime = time;
    if (!GetUpdateOnlyActive())
    {
        NiNode::UpdateFlaggedRigid(time);
        return;
    }
    UpdateActiveSelectively(time, true);
}

void NiSwitchNode::RecomputeWorldBound()
{
    if (!GetUpdateOnlyActive())
    {
        NiNode::RecomputeWorldBound();
        return;
    }
    if (NiAVObject* child = GetActiveChild())
    {
        m_kWorldBound = child->GetWorldBound();
    }
    else
    {
        // With no active child the radius drops to zero, while the centre is left alone.
        m_kWorldBound.m_fRadius = 0.0f;
    }
}

void NiSwitchNode::CollectVisible(NiCamera& camera)
{
    NiAVObject* child = GetActiveChild();
    if (!child)
    {
        return;
    }
    // The child may have become active after the last pass, so it is caught up before culling uses
    // its state.
    BringChildUpToDate(static_cast<std::uint32_t>(m_iIndex));
    child->CullAndCollect(camera);
}

void NiSwitchNode::CopyMembers(NiSwitchNode* clone, CloneContext& context)
{
    NiNode::CopyMembers(clone, context);
    // The stamps and the saved time and controller flag are not copied here, as they describe
    // update passes of the source node.
    clone->m_usSwitchFlags = m_usSwitchFlags;
    clone->m_iIndex = m_iIndex;
}

NiObject* NiSwitchNode::CloneInstance(CloneContext& context)
{
    auto* clone = new NiSwitchNode;
    CopyMembers(clone, context);
    return clone;
}

void NiSwitchNode::ReadFromStream(NiStream& stream)
{
    NiNode::ReadFromStream(stream);
    if (stream.GetFileVersion() >= NiStream::Version(10, 0, 1, 2))
    {
        stream.Read(m_usSwitchFlags);
    }
    else
    {
        // Older files keep these flags in the upper byte of the object flags: 0x0100 shifted right
        // by 8 gives 1, which switches on updating only the active child.
        m_usSwitchFlags = static_cast<std::uint16_t>(stream.m_usLegacyObjectFlags >> 8);
    }
    stream.Read(m_iIndex);
}

void NiSwitchNode::WriteToStream(NiStream& stream)
{
    NiNode::WriteToStream(stream);
    stream.Write(m_usSwitchFlags);
    stream.Write(m_iIndex);
}

bool NiSwitchNode::IsEqualTo(const NiObject* other) const
{
    if (!NiNode::IsEqualTo(other))
    {
        return false;
    }
    const auto* s = static_cast<const NiSwitchNode*>(other);
    // Only the lowest flag bit counts, so flag values 1 and 3 compare equal. The cast relies on
    // the base comparison to have turned away objects of another type.
    return m_iIndex == s->m_iIndex && GetUpdateOnlyActive() == s->GetUpdateOnlyActive();
}

void NiSwitchNode::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiNode::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiSwitchNode"));
    strings.push_back(MakeIntViewerString("m_iIndex", m_iIndex));
    strings.push_back(MakeBoolViewerString("m_bUpdateOnlyActive", GetUpdateOnlyActive()));
}
