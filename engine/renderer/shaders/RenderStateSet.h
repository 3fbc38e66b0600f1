#pragma once
// The render states a pass sets while it draws: a plain list, and a restore list whose states the
// render-state cache saves first and puts back after the pass. A code is in at most one list.
// Sets and their nodes come from process-wide pools and are sent through the render-state cache.
#include "engine/renderer/shaders/NiD3DObjectPool.h"

#include <cstdint>

class NiD3DRenderState;
class NiD3DRendererServices;

class RenderStateSet
{
public:
    // The pools of sets (first block 8) and of nodes (first block 16): made by the renderer
    // library's start (or on first use) and freed by its shutdown.
    static void OpenPools();
    static void ClosePools();
    // The renderer and its cache the sets send through; null unbinds.
    static void BindRenderer(NiD3DRendererServices* renderer);
    static NiD3DRendererServices* GetRenderer();

    // An empty set from the pool.
    static RenderStateSet* Obtain();
    // A set made directly (with new) is deleted by Release.
    RenderStateSet() = default;
    ~RenderStateSet();
    RenderStateSet(const RenderStateSet&) = delete;
    RenderStateSet& operator=(const RenderStateSet&) = delete;

    // Puts the value into the list the flag chooses; a code present in the other list moves to
    // the head of this one. Codes outside the cache are ignored.
    void Store(std::uint32_t code, std::uint32_t value, bool restore);
    // The plain list is searched first.
    bool Find(std::uint32_t code, std::uint32_t& value, bool& restore) const;
    // The plain list's states, then the restore list's (saving them), through the cache.
    void SendAll() const;
    // The saved value of every state of the restore list back through the cache.
    void RecallAll() const;
    // The nodes back to their pool; a pooled set back to its pool, another one deleted.
    void Release();

    std::uint32_t GetPlainCount() const { return m_uiPlainCount; }
    std::uint32_t GetRestoreCount() const { return m_uiRestoreCount; }
    bool IsFromPool() const { return m_bFromPool; }

    // Pool bookkeeping, for tests.
    static const NiD3DObjectPool<RenderStateSet>* GetSetPool();

private:
    template <class> friend class NiD3DObjectPool;

    struct Node
    {
        std::uint32_t m_uiCode = 0;
        std::uint32_t m_uiValue = 0;
        Node* m_pkNext = nullptr;
        Node* m_pkPrev = nullptr;
        bool m_bInPool = false;
        void Clear()
        {
            m_uiCode = 0;
            m_uiValue = 0;
            m_pkNext = nullptr;
            m_pkPrev = nullptr;
        }
    };

    static NiD3DObjectPool<RenderStateSet>*& SetPool();
    static NiD3DObjectPool<Node>*& NodePool();
    Node* FindNode(std::uint32_t code, bool& restore) const;
    void PushHead(Node* node, bool restore);
    void Unlink(Node* node, bool restore);
    // Every node back to the node pool.
    void Clear();

    Node* m_pkPlainHead = nullptr;
    Node* m_pkRestoreHead = nullptr;
    std::uint32_t m_uiPlainCount = 0;
    std::uint32_t m_uiRestoreCount = 0;
    bool m_bFromPool = false;
    bool m_bInPool = false;
};
