/*
 * Keeps an effect and the nodes it affects linked in both directions: attaching or detaching here
 * updates the effect's own list first and then tells the node. The unaffected nodes are a
 * one-sided list that the nodes are not told about. Destruction undoes the links and has the
 * current renderer drop its light data.
 */
#include "engine/main/NiDynamicEffect.h"

#include "engine/main/NiNode.h"
#include "engine/main/NiRenderer.h"

#include <algorithm>
#include <atomic>

NI_IMPLEMENT_TYPE_RECORD(NiDynamicEffect, NiAVObject)

namespace
{
// Incremented before use, so the first effect made gets index 2.
std::atomic<std::int32_t> s_iEffectCounter{1};
}

NiDynamicEffect::NiDynamicEffect() : m_iIndex(++s_iEffectCounter) {}

NiDynamicEffect::~NiDynamicEffect()
{
    if (NiRenderer* renderer = NiRenderer::GetCurrent())
    {
        renderer->ReleaseLightData(this);
    }
    // Each node leaves the list before it is told, so the loop ends whatever DetachEffect calls
    // back.
    while (!m_kAffectedNodes.empty())
    {
        NiNode* node = m_kAffectedNodes.front();
        m_kAffectedNodes.pop_front();
        node->DetachEffect(this);
    }
    m_kUnaffectedNodes.clear();
}

void NiDynamicEffect::AttachAffectedNode(NiNode* node)
{
    if (!node || std::find(m_kAffectedNodes.begin(), m_kAffectedNodes.end(), node) != m_kAffectedNodes.end())
    {
        return;
    }
    // Recorded before the node is told, so a nested call for the same pair finds it and returns.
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
