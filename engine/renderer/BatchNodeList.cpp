/*
 * Moves nodes between a live list and a free list without copying or freeing them, until Release
 * deletes them all. Head and tail are both null or both set, which Append and Recycle rely on.
 */
#include "engine/renderer/BatchNodeList.h"

BatchNodeList::~BatchNodeList()
{
    Release();
}

void BatchNodeList::Append(NiGeometry* geometry, NiSkinPartition::Partition* partition, GeometryBufferRecord* record)
{
    Node* node = m_pkFreeList;
    if (node)
    {
        m_pkFreeList = node->m_pkNext;
        --m_uiFree;
    }
    else
    {
        node = new Node;
    }
    *node = Node{geometry, partition, record, nullptr};
    if (m_pkTail)
    {
        m_pkTail->m_pkNext = node;
    }
    else
    {
        m_pkHead = node;
    }
    m_pkTail = node;
    ++m_uiSize;
}

void BatchNodeList::Recycle()
{
    if (!m_pkHead)
    {
        return;
    }
    // Joins the whole batch to the front of the free list through its tail, whatever its length.
    m_pkTail->m_pkNext = m_pkFreeList;
    m_pkFreeList = m_pkHead;
    m_uiFree += m_uiSize;
    m_pkHead = nullptr;
    m_pkTail = nullptr;
    m_uiSize = 0;
}

void BatchNodeList::Release()
{
    Recycle();
    while (m_pkFreeList)
    {
        Node* next = m_pkFreeList->m_pkNext;
        delete m_pkFreeList;
        m_pkFreeList = next;
    }
    m_uiFree = 0;
}
