/*
 * Wraps the plain node traversal in a change of the renderer's accumulator and puts the previous
 * one back afterwards. CollectVisible picks the accumulator from the sorting mode. The node's own
 * accumulator is used for collecting only when sub-sorting, but it is cloned, saved, loaded and
 * compared in every mode.
 */
#include "engine/main/scene/NiSortAdjustNode.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiCamera.h"

NI_IMPLEMENT_TYPE_RECORD(NiSortAdjustNode, NiNode)

NiObject* NiSortAdjustNode::CreateObject()
{
    return new NiSortAdjustNode;
}

void NiSortAdjustNode::CollectVisible(NiCamera& camera)
{
    NiRenderer* renderer = camera.GetRenderer();
    if (!renderer)
    {
        NiNode::CollectVisible(camera);
        return;
    }
    // Held by a counted pointer so that the accumulator survives while the renderer points at
    // another one.
    NiPointer<NiAccumulator> saved = renderer->GetAccumulator();
    if (m_uiSortingMode == SORTING_OFF)
    {
        renderer->SetAccumulator(nullptr);
        NiNode::CollectVisible(camera);
    }
    else if (m_uiSortingMode == SORTING_SUBSORT)
    {
        renderer->SetAccumulator(m_spAccumulator);
        // Collecting into the node's accumulator starts only if BeginCollecting succeeds, and only
        // then is FinishCollecting called.
        if (m_spAccumulator && m_spAccumulator->BeginCollecting(&camera))
        {
            NiNode::CollectVisible(camera);
            m_spAccumulator->FinishCollecting();
        }
        else
        {
            // Busy with another camera or absent: the subtree draws at once.
            renderer->SetAccumulator(nullptr);
            NiNode::CollectVisible(camera);
        }
    }
    else
    {
        // Inheriting, like any mode value not tested above, leaves the current accumulator in use.
        NiNode::CollectVisible(camera);
    }
    // Nodes visited after this one must find the accumulator that was current before it; nested
    // nodes of this kind unwind in the same way.
    renderer->SetAccumulator(saved);
}

NiObject* NiSortAdjustNode::CloneInstance(CloneContext& context)
{
    auto* clone = new NiSortAdjustNode;
    CopyMembers(clone, context);
    clone->m_uiSortingMode = m_uiSortingMode;
    if (m_spAccumulator)
    {
        // The clone gets its own accumulator, so collecting below one node cannot make the other's
        // busy.
        clone->m_spAccumulator = static_cast<NiAccumulator*>(m_spAccumulator->CloneInstance(context));
    }
    return clone;
}

void NiSortAdjustNode::FinishClone(CloneContext& context)
{
    NiNode::FinishClone(context);
    if (m_spAccumulator)
    {
        m_spAccumulator->FinishClone(context);
    }
}

void NiSortAdjustNode::ReadFromStream(NiStream& stream)
{
    NiNode::ReadFromStream(stream);
    stream.Read(m_uiSortingMode);
    stream.TakeLinkIndex();
}

void NiSortAdjustNode::ResolveLinks(NiStream& stream)
{
    NiNode::ResolveLinks(stream);
    // Links come back in the order ReadFromStream took them, so the base class must resolve its
    // own first.
    m_spAccumulator = stream.NextLinkedObjectAs<NiAccumulator>();
}

bool NiSortAdjustNode::RegisterForWrite(NiStream& stream)
{
    if (!NiNode::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_spAccumulator)
    {
        m_spAccumulator->RegisterForWrite(stream);
    }
    return true;
}

void NiSortAdjustNode::WriteToStream(NiStream& stream)
{
    NiNode::WriteToStream(stream);
    stream.Write(m_uiSortingMode);
    stream.WriteLink(m_spAccumulator);
}

bool NiSortAdjustNode::IsEqualTo(const NiObject* other) const
{
    if (!NiNode::IsEqualTo(other))
    {
        return false;
    }
    const auto* s = static_cast<const NiSortAdjustNode*>(other);
    if (m_uiSortingMode != s->m_uiSortingMode)
    {
        return false;
    }
    if (!m_spAccumulator || !s->m_spAccumulator)
    {
        return !m_spAccumulator && !s->m_spAccumulator;
    }
    return m_spAccumulator->IsEqualTo(s->m_spAccumulator);
}
