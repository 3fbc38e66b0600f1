#pragma once
// The engine's doubly linked list of pointers (or of smart pointers, which it holds a reference
// on, or of small plain values), with its nodes from the shared node pool. Positions are node
// handles: null is past either end.
#include "engine/main/core/NiTPointerAllocator.h"

#include <cstdint>
#include <iterator>

template <class T> class NiTPointerList
{
    struct ListNode
    {
        ListNode* m_pkNext;
        ListNode* m_pkPrev;
        void* m_pvElement;
    };
    static_assert(sizeof(ListNode) <= sizeof(NiTPointerAllocator::Node));
    using Value = NiTNodeValue<T>;

public:
    using Position = ListNode*;

    NiTPointerList() = default;
    ~NiTPointerList() { RemoveAll(); }
    NiTPointerList(const NiTPointerList&) = delete;
    NiTPointerList& operator=(const NiTPointerList&) = delete;

    std::uint32_t GetSize() const { return m_uiCount; }
    bool IsEmpty() const { return m_uiCount == 0; }

    Position AddHead(const T& element) { return InsertBefore(m_pkHead, element); }
    Position AddTail(const T& element) { return InsertAfter(m_pkTail, element); }

    // A new node before the position (at the tail when the position is null).
    Position InsertBefore(Position position, const T& element)
    {
        if (!position)
        {
            return InsertAfter(m_pkTail, element);
        }
        ListNode* node = NewNode(element);
        node->m_pkNext = position;
        node->m_pkPrev = position->m_pkPrev;
        (position->m_pkPrev ? position->m_pkPrev->m_pkNext : m_pkHead) = node;
        position->m_pkPrev = node;
        ++m_uiCount;
        return node;
    }

    // A new node after the position (at the head when the position is null).
    Position InsertAfter(Position position, const T& element)
    {
        ListNode* node = NewNode(element);
        if (!position)
        {
            node->m_pkNext = m_pkHead;
            (m_pkHead ? m_pkHead->m_pkPrev : m_pkTail) = node;
            m_pkHead = node;
        }
        else
        {
            node->m_pkPrev = position;
            node->m_pkNext = position->m_pkNext;
            (position->m_pkNext ? position->m_pkNext->m_pkPrev : m_pkTail) = node;
            position->m_pkNext = node;
        }
        ++m_uiCount;
        return node;
    }

    Position GetHeadPos() const { return m_pkHead; }
    Position GetTailPos() const { return m_pkTail; }
    static Position GetNextPos(Position position) { return position ? position->m_pkNext : nullptr; }
    static Position GetPrevPos(Position position) { return position ? position->m_pkPrev : nullptr; }
    static T Get(Position position) { return position ? Value::Load(position->m_pvElement) : T{}; }
    // The element at the position; the position moves on to the next node.
    static T GetNext(Position& position)
    {
        const T element = Get(position);
        position = GetNextPos(position);
        return element;
    }

    T GetHead() const { return Get(m_pkHead); }
    T GetTail() const { return Get(m_pkTail); }
    // An empty list answers the empty element.
    T RemoveHead()
    {
        Position position = m_pkHead;
        return RemovePos(position);
    }
    T RemoveTail()
    {
        Position position = m_pkTail;
        return RemovePos(position);
    }

    // Removes the node; the position moves on to the next node. Answers the removed element.
    T RemovePos(Position& position)
    {
        ListNode* node = position;
        if (!node)
        {
            return T{};
        }
        position = node->m_pkNext;
        (node->m_pkPrev ? node->m_pkPrev->m_pkNext : m_pkHead) = node->m_pkNext;
        (node->m_pkNext ? node->m_pkNext->m_pkPrev : m_pkTail) = node->m_pkPrev;
        --m_uiCount;
        const T element = Value::Load(node->m_pvElement);
        // Unlinked before the element lets go: a destructor it starts may use this list.
        Value::Release(node->m_pvElement);
        NiTPointerAllocator::Deallocate(node);
        return element;
    }

    // The first node from the start position (the head when null) holding the element.
    Position FindPos(const T& element, Position start = nullptr) const
    {
        for (Position position = start ? start : m_pkHead; position; position = position->m_pkNext)
        {
            if (Value::Load(position->m_pvElement) == element)
            {
                return position;
            }
        }
        return nullptr;
    }

    // Removes the first node holding the element; false when there is none.
    bool Remove(const T& element)
    {
        Position position = FindPos(element);
        if (!position)
        {
            return false;
        }
        RemovePos(position);
        return true;
    }

    void RemoveAll()
    {
        while (m_pkHead)
        {
            RemoveHead();
        }
    }

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T;

        const_iterator() = default;
        explicit const_iterator(Position position) : m_pkNode(position) {}
        T operator*() const { return Get(m_pkNode); }
        const_iterator& operator++()
        {
            m_pkNode = m_pkNode->m_pkNext;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_pkNode == other.m_pkNode; }

    private:
        Position m_pkNode = nullptr;
    };
    const_iterator begin() const { return const_iterator(m_pkHead); }
    const_iterator end() const { return const_iterator(); }

private:
    static ListNode* NewNode(const T& element)
    {
        auto* node = static_cast<ListNode*>(NiTPointerAllocator::Allocate());
        Value::Store(node->m_pvElement, element);
        return node;
    }

    ListNode* m_pkHead = nullptr;
    ListNode* m_pkTail = nullptr;
    std::uint32_t m_uiCount = 0;
};
