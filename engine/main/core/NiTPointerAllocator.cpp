/*
 * Hands out fixed-size nodes from a single free list shared by the whole process, with one lock
 * around its state. Allocate pops the head of the list and adds a block when the list is empty;
 * Deallocate pushes at the head, so the node returned last goes out first. Shutdown either frees
 * the blocks at once or leaves a flag for the last Deallocate to act on.
 */
#include "engine/main/core/NiTPointerAllocator.h"

#include <mutex>

namespace
{
using Node = NiTPointerAllocator::Node;

// Built on first use, so a container constructed during static initialisation elsewhere still
// finds a working lock.
std::recursive_mutex& PoolLock()
{
    static std::recursive_mutex s_kLock;
    return s_kLock;
}

Node* s_pkBlocks = nullptr;
Node* s_pkFree = nullptr;
std::uint32_t s_uiBlocks = 0;
std::uint32_t s_uiFree = 0;
std::uint32_t s_uiUsed = 0;
bool s_bShutdownPending = false;

void Grow()
{
    Node* block = new Node[NiTPointerAllocator::BlockNodes];
    // Node 0 is never handed out: its first word links to the previously allocated block, which is
    // how FreeBlocks finds them all.
    block[0].m_apvWords[0] = s_pkBlocks;
    s_pkBlocks = block;
    // Pushed from the end, so the block's nodes come out in address order.
    for (std::uint32_t i = NiTPointerAllocator::BlockNodes - 1; i > 0; --i)
    {
        block[i].m_apvWords[0] = s_pkFree;
        s_pkFree = &block[i];
    }
    ++s_uiBlocks;
    // A block of 2048 adds 2047 free nodes.
    s_uiFree += NiTPointerAllocator::BlockNodes - 1;
}

void FreeBlocks()
{
    while (s_pkBlocks)
    {
        Node* next = static_cast<Node*>(s_pkBlocks->m_apvWords[0]);
        delete[] s_pkBlocks;
        s_pkBlocks = next;
    }
    s_pkFree = nullptr;
    s_uiBlocks = 0;
    s_uiFree = 0;
    s_bShutdownPending = false;
}
} // namespace

void* NiTPointerAllocator::Allocate()
{
    std::lock_guard<std::recursive_mutex> lock(PoolLock());
    if (!s_pkFree)
    {
        Grow();
    }
    Node* node = s_pkFree;
    // The link must be read before the node is zeroed below.
    s_pkFree = static_cast<Node*>(node->m_apvWords[0]);
    *node = Node{};
    --s_uiFree;
    ++s_uiUsed;
    return node;
}

void NiTPointerAllocator::Deallocate(void* node)
{
    if (!node)
    {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(PoolLock());
    auto* given = static_cast<Node*>(node);
    given->m_apvWords[0] = s_pkFree;
    s_pkFree = given;
    ++s_uiFree;
    --s_uiUsed;
    // Shutdown with three nodes out frees nothing; the third return brings the count to 0 and
    // frees the blocks.
    if (s_bShutdownPending && s_uiUsed == 0)
    {
        FreeBlocks();
    }
}

void NiTPointerAllocator::Shutdown()
{
    std::lock_guard<std::recursive_mutex> lock(PoolLock());
    if (s_uiUsed == 0)
    {
        FreeBlocks();
    }
    else
    {
        s_bShutdownPending = true;
    }
}

std::uint32_t NiTPointerAllocator::GetBlockCount()
{
    std::lock_guard<std::recursive_mutex> lock(PoolLock());
    return s_uiBlocks;
}

std::uint32_t NiTPointerAllocator::GetFreeCount()
{
    std::lock_guard<std::recursive_mutex> lock(PoolLock());
    return s_uiFree;
}

std::uint32_t NiTPointerAllocator::GetUsedCount()
{
    std::lock_guard<std::recursive_mutex> lock(PoolLock());
    return s_uiUsed;
}
