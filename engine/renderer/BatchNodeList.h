#pragma once
// The shapes of the batch being collected: a singly linked list kept with head and tail. Nodes
// come from the list's own free list and go back to it when the batch is flushed, so batching
// allocates nothing once the free list holds as many nodes as the largest batch so far.
#include "engine/main/skinning/NiSkinPartition.h"

#include <cstddef>

class NiGeometry;
class GeometryBufferRecord;

class BatchNodeList
{
public:
    struct Node
    {
        NiGeometry* m_pkGeometry = nullptr;
        NiSkinPartition::Partition* m_pkPartition = nullptr; // a partition's node, or null
        GeometryBufferRecord* m_pkRecord = nullptr;
        Node* m_pkNext = nullptr;
    };

    BatchNodeList() = default;
    BatchNodeList(const BatchNodeList&) = delete;
    BatchNodeList& operator=(const BatchNodeList&) = delete;
    ~BatchNodeList();

    // Appends at the tail, taking a node from the free list when it has one.
    void Append(NiGeometry* geometry, NiSkinPartition::Partition* partition, GeometryBufferRecord* record);
    const Node* Head() const { return m_pkHead; }
    bool IsEmpty() const { return m_pkHead == nullptr; }
    std::size_t GetSize() const { return m_uiSize; }
    // Every node back to the free list; the list is empty after.
    void Recycle();
    // Recycles, then frees the free list.
    void Release();
    std::size_t GetFreeCount() const { return m_uiFree; }

private:
    Node* m_pkHead = nullptr;
    Node* m_pkTail = nullptr;
    Node* m_pkFreeList = nullptr;
    std::size_t m_uiSize = 0;
    std::size_t m_uiFree = 0;
};
