/*
 * Maintains the links between an effect and the nodes it does or does not affect. The affected
 * list is mirrored in each node's own effect list, so changes go through the attach and detach
 * methods, which update both; the unaffected list is known to the effect alone. Both hold raw
 * pointers. Only the switch and the unaffected nodes are written here.
 */
#include "engine/main/scene/NiDynamicEffect.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiNode.h"

#include <algorithm>
#include <atomic>

NI_IMPLEMENT_TYPE_RECORD(NiDynamicEffect, NiAVObject)

namespace
{
std::atomic<std::int32_t> s_iEffectCounter{1};
}

// The counter starts at 1 and is raised before use, so the first effect gets index 2. It is
// atomic, so effects created on several threads get different indices; NiDynamicEffectState takes
// effects with equal indices for the same one.
NiDynamicEffect::NiDynamicEffect() : m_iIndex(++s_iEffectCounter) {}

NiDynamicEffect::~NiDynamicEffect()
{
    NiRenderer::NotifyEffectDeleted(this);
    // Without this the nodes would keep pointers to a destroyed effect.
    DetachAllAffectedNodes();
    ClearUnaffectedNodes();
}

void NiDynamicEffect::DetachAllAffectedNodes()
{
    while (!m_kAffectedNodes.empty())
    {
        // The node leaves the list before it is told, so a call back into DetachAffectedNode finds
        // nothing and returns. Taking the front each time also holds up if the list changes during
        // the call.
        NiNode* node = m_kAffectedNodes.front();
        m_kAffectedNodes.pop_front();
        node->DetachEffect(this);
    }
}

void NiDynamicEffect::ClearUnaffectedNodes()
{
    m_kUnaffectedNodes.clear();
}

void NiDynamicEffect::AttachAffectedNode(NiNode* node)
{
    if (!node || std::find(m_kAffectedNodes.begin(), m_kAffectedNodes.end(), node) != m_kAffectedNodes.end())
    {
        return;
    }
    // Listed before the node is told, so that a call back into this method stops at the duplicate
    // test above.
    m_kAffectedNodes.push_front(node);
    node->AttachEffect(this);
}

void NiDynamicEffect::DetachAffectedNode(NiNode* node)
{
    auto found = std::find(m_kAffectedNodes.begin(), m_kAffectedNodes.end(), node);
    if (found == m_kAffectedNodes.end())
    {
        return;
    }
    m_kAffectedNodes.erase(found);
    node->DetachEffect(this);
}

void NiDynamicEffect::AttachUnaffectedNode(NiNode* node)
{
    if (node && !IsUnaffectedNode(node))
    {
        m_kUnaffectedNodes.push_front(node);
    }
}

void NiDynamicEffect::DetachUnaffectedNode(NiNode* node)
{
    m_kUnaffectedNodes.remove(node);
}

bool NiDynamicEffect::IsUnaffectedNode(const NiNode* node) const
{
    return std::find(m_kUnaffectedNodes.begin(), m_kUnaffectedNodes.end(), node) != m_kUnaffectedNodes.end();
}

void NiDynamicEffect::ReleaseRendererData(NiRenderer* renderer)
{
    NiAVObject::ReleaseRendererData(renderer);
}

void NiDynamicEffect::CopyMembers(NiDynamicEffect* clone, CloneContext& context)
{
    NiAVObject::CopyMembers(clone, context);
    clone->m_bOn = m_bOn;
    clone->m_uiRevision = m_uiRevision;
}

void NiDynamicEffect::ReadFromStream(NiStream& stream)
{
    NiAVObject::ReadFromStream(stream);
    const std::uint32_t version = stream.GetFileVersion();
    m_bOn = version >= NiStream::Version(10, 1, 0, 102) ? stream.ReadBool8() : true;
    if (version < NiStream::Version(4, 1, 0, 0))
    {
        std::uint32_t count = 0;
        stream.Read(count);
        for (std::uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i)
        {
            std::uint32_t dropped = 0;
            stream.Read(dropped);
        }
    }
    if (version >= NiStream::Version(10, 0, 1, 14))
    {
        stream.ReadLinkList();
    }
    else
    {
        // ResolveLinks takes a link count for every effect, so files without the list must supply
        // a zero or the counts of later objects would shift.
        stream.PushLinkCount(0);
    }
}

void NiDynamicEffect::ResolveLinks(NiStream& stream)
{
    NiAVObject::ResolveLinks(stream);
    const std::uint32_t count = stream.NextLinkCount();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (NiNode* node = stream.NextLinkedObjectAs<NiNode>())
        {
            // Adding at the front reverses the file order: A, B, C becomes C, B, A. WriteToStream
            // walks the list backwards and so writes A, B, C again. Links that yield no node are
            // skipped.
            m_kUnaffectedNodes.push_front(node);
        }
    }
}

void NiDynamicEffect::WriteToStream(NiStream& stream)
{
    NiAVObject::WriteToStream(stream);
    stream.WriteBool8(m_bOn);
    stream.Write(static_cast<std::uint32_t>(m_kUnaffectedNodes.size()));
    for (auto it = m_kUnaffectedNodes.rbegin(); it != m_kUnaffectedNodes.rend(); ++it)
    {
        stream.WriteLink(*it);
    }
}

bool NiDynamicEffect::IsEqualTo(const NiObject* other) const
{
    if (!NiAVObject::IsEqualTo(other))
    {
        return false;
    }
    const auto* e = static_cast<const NiDynamicEffect*>(other);
    // Only the number of unaffected nodes counts, not which nodes they are or whether the switches
    // agree.
    return m_kUnaffectedNodes.size() == e->m_kUnaffectedNodes.size();
}

void NiDynamicEffect::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiAVObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiDynamicEffect"));
    if (m_kAffectedNodes.empty())
    {
        return;
    }
    int index = 0;
    for (const NiNode* node : m_kAffectedNodes)
    {
        strings.push_back(FormatViewerText("%s = %p", FormatViewerText("affected node[%d]", index++).c_str(),
                                           static_cast<const void*>(node)));
    }
    for (const NiNode* node : m_kUnaffectedNodes)
    {
        strings.push_back(FormatViewerText("%s = %p", FormatViewerText("unaffected node[%d]", index++).c_str(),
                                           static_cast<const void*>(node)));
    }
}
