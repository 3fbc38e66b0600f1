/*
 * Keeps the render states of a pass as two doubly linked lists of pooled nodes and plays them
 * through one render-state cache that the sets share. Store fills the lists, SendAll writes them
 * to the cache, and RecallAll later asks the cache to put the restore list's states back. The
 * pools open on first demand, but the cache arrives only through BindRenderer, and until then
 * sending and recalling do nothing. Clear hands the nodes back, both on destruction and when a set
 * is emptied.
 */
#include "engine/renderer/shaders/RenderStateSet.h"

#include "engine/renderer/NiD3DRenderState.h"
#include "engine/renderer/NiD3DRendererServices.h"

namespace
{
NiD3DRendererServices* s_pkRenderStateSetRenderer = nullptr;
NiD3DRenderState* s_pkRenderStateSetCache = nullptr;
} // namespace

// Hands out the static pointer itself by reference, so that OpenPools and ClosePools can assign
// it. It is null before the first open and after a close.
NiD3DObjectPool<RenderStateSet>*& RenderStateSet::SetPool()
{
    static NiD3DObjectPool<RenderStateSet>* s_pkSets = nullptr;
    return s_pkSets;
}

NiD3DObjectPool<RenderStateSet::Node>*& RenderStateSet::NodePool()
{
    static NiD3DObjectPool<Node>* s_pkNodes = nullptr;
    return s_pkNodes;
}

void RenderStateSet::OpenPools()
{
    if (!SetPool())
    {
        SetPool() = new NiD3DObjectPool<RenderStateSet>(8);
    }
    if (!NodePool())
    {
        NodePool() = new NiD3DObjectPool<Node>(16);
    }
}

void RenderStateSet::ClosePools()
{
    // The sets go before the nodes: a set destroyed here runs Clear, which gives its nodes to
    // NodePool, so that pool must still exist.
    delete SetPool();
    SetPool() = nullptr;
    delete NodePool();
    NodePool() = nullptr;
}

const NiD3DObjectPool<RenderStateSet>* RenderStateSet::GetSetPool()
{
    return SetPool();
}

void RenderStateSet::BindRenderer(NiD3DRendererServices* renderer)
{
    s_pkRenderStateSetRenderer = renderer;
    // The cache pointer is fetched once and kept, so a renderer whose cache object changes has to
    // be bound again.
    s_pkRenderStateSetCache = renderer ? renderer->GetRenderState() : nullptr;
}

NiD3DRendererServices* RenderStateSet::GetRenderer()
{
    return s_pkRenderStateSetRenderer;
}

RenderStateSet* RenderStateSet::Obtain()
{
    OpenPools();
    RenderStateSet* set = SetPool()->Take();
    // Set on every take, because Release reads this flag to choose between the pool and delete.
    set->m_bFromPool = true;
    return set;
}

RenderStateSet::~RenderStateSet()
{
    Clear();
}

void RenderStateSet::Clear()
{
    NiD3DObjectPool<Node>* nodes = NodePool();
    for (Node* head : {m_pkPlainHead, m_pkRestoreHead})
    {
        while (head)
        {
            // The successor is read first, since giving the node back may clear its links.
            Node* next = head->m_pkNext;
            if (nodes)
            {
                nodes->Give(head);
            }
            head = next;
        }
    }
    m_pkPlainHead = nullptr;
    m_pkRestoreHead = nullptr;
    m_uiPlainCount = 0;
    m_uiRestoreCount = 0;
}

// Linear search, plain list first. The flag is written only on a hit, so callers must look at the
// returned node before using it.
RenderStateSet::Node* RenderStateSet::FindNode(std::uint32_t code, bool& restore) const
{
    for (Node* node = m_pkPlainHead; node; node = node->m_pkNext)
    {
        if (node->m_uiCode == code)
        {
            restore = false;
            return node;
        }
    }
    for (Node* node = m_pkRestoreHead; node; node = node->m_pkNext)
    {
        if (node->m_uiCode == code)
        {
            restore = true;
            return node;
        }
    }
    return nullptr;
}

void RenderStateSet::PushHead(Node* node, bool restore)
{
    // A reference to the chosen head, so the assignment below changes the set's own member.
    Node*& head = restore ? m_pkRestoreHead : m_pkPlainHead;
    node->m_pkPrev = nullptr;
    node->m_pkNext = head;
    if (head)
    {
        head->m_pkPrev = node;
    }
    head = node;
    ++(restore ? m_uiRestoreCount : m_uiPlainCount);
}

void RenderStateSet::Unlink(Node* node, bool restore)
{
    Node*& head = restore ? m_pkRestoreHead : m_pkPlainHead;
    // A node without a predecessor is the head of its list, so the head itself must move on. This
    // is why the flag must name the list that really holds the node.
    if (node->m_pkPrev)
    {
        node->m_pkPrev->m_pkNext = node->m_pkNext;
    }
    else
    {
        head = node->m_pkNext;
    }
    if (node->m_pkNext)
    {
        node->m_pkNext->m_pkPrev = node->m_pkPrev;
    }
    node->m_pkNext = nullptr;
    node->m_pkPrev = nullptr;
    --(restore ? m_uiRestoreCount : m_uiPlainCount);
}

void RenderStateSet::Store(std::uint32_t code, std::uint32_t value, bool restore)
{
    if (code >= NiD3DRenderState::RENDER_STATE_COUNT)
    {
        return;
    }
    bool inRestore = false;
    // A known code reuses its node, which keeps each code in one list only. Storing code 7 as 1 in
    // the plain list and then as 0 in the restore list moves the one node: the plain count falls
    // to 0, the restore count rises to 1, and the node holds 0.
    if (Node* node = FindNode(code, inRestore))
    {
        node->m_uiValue = value;
        if (inRestore != restore)
        {
            Unlink(node, inRestore);
            PushHead(node, restore);
        }
        return;
    }
    // A set made with new has not passed through Obtain, so the node pool may not be open yet.
    OpenPools();
    Node* node = NodePool()->Take();
    node->m_uiCode = code;
    node->m_uiValue = value;
    PushHead(node, restore);
}

bool RenderStateSet::Find(std::uint32_t code, std::uint32_t& value, bool& restore) const
{
    bool inRestore = false;
    const Node* node = FindNode(code, inRestore);
    if (!node)
    {
        // On a miss both outputs keep what the caller had in them.
        return false;
    }
    value = node->m_uiValue;
    restore = inRestore;
    return true;
}

void RenderStateSet::SendAll() const
{
    if (!s_pkRenderStateSetCache)
    {
        return;
    }
    // Nodes are pushed at the head, so the most recently added code is sent first.
    for (const Node* node = m_pkPlainHead; node; node = node->m_pkNext)
    {
        s_pkRenderStateSetCache->WriteRenderState(node->m_uiCode, node->m_uiValue, false);
    }
    for (const Node* node = m_pkRestoreHead; node; node = node->m_pkNext)
    {
        s_pkRenderStateSetCache->WriteRenderState(node->m_uiCode, node->m_uiValue, true);
    }
}

void RenderStateSet::RecallAll() const
{
    if (!s_pkRenderStateSetCache)
    {
        return;
    }
    // Only restore states were sent with the saving flag, so SendAll has to come before this.
    // Plain states stay as the pass left them.
    for (const Node* node = m_pkRestoreHead; node; node = node->m_pkNext)
    {
        s_pkRenderStateSetCache->RecallRenderState(node->m_uiCode);
    }
}

void RenderStateSet::Release()
{
    if (!m_bFromPool)
    {
        // The destructor returns the nodes through Clear. The caller must not touch the set after
        // this call.
        delete this;
        return;
    }
    if (NiD3DObjectPool<RenderStateSet>* sets = SetPool())
    {
        // The pool clears the set (its nodes go back) before it takes it.
        sets->Give(this);
    }
    else
    {
        Clear();
    }
}
