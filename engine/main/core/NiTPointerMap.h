#pragma once
// The engine's chained hash map with a fixed bucket count, its nodes from the shared node pool.
// A new key goes to the head of its bucket's chain and iteration walks the buckets in order, so
// the order of a walk is part of what callers see: scene files written from a map keep it.
// Pointer and integer keys hash to the key modulo the bucket count and compare by identity.
#include "engine/main/core/NiTPointerAllocator.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

template <class K, class V> class NiTMapBase
{
protected:
    struct MapNode
    {
        MapNode* m_pkNext;
        void* m_pvKey;
        void* m_pvValue;
    };
    static_assert(sizeof(MapNode) <= sizeof(NiTPointerAllocator::Node));
    using KeyWord = NiTNodeValue<K>;
    using ValueWord = NiTNodeValue<V>;

public:
    explicit NiTMapBase(std::uint32_t buckets) : m_uiBuckets(buckets == 0 ? 1 : buckets)
    {
        m_ppkBuckets = std::make_unique<MapNode*[]>(m_uiBuckets);
    }
    // A derived map that keeps something per key (a copied string) empties itself in its own
    // destructor; what is left here is given back without it.
    virtual ~NiTMapBase() { ClearNodes(); }
    NiTMapBase(const NiTMapBase&) = delete;
    NiTMapBase& operator=(const NiTMapBase&) = delete;

    virtual std::uint32_t KeyToHashIndex(K key) const = 0;
    virtual bool IsKeysEqual(K a, K b) const = 0;

    std::uint32_t GetCount() const { return m_uiCount; }
    bool IsEmpty() const { return m_uiCount == 0; }
    std::uint32_t GetHashSize() const { return m_uiBuckets; }

    bool GetAt(K key, V& value) const
    {
        const MapNode* node = Find(key);
        if (!node)
        {
            return false;
        }
        value = ValueWord::Load(node->m_pvValue);
        return true;
    }

    // A key that is present gets the new value; a new key's node goes to the head of its chain.
    void SetAt(K key, const V& value)
    {
        if (MapNode* node = Find(key))
        {
            void* old = node->m_pvValue;
            ValueWord::Store(node->m_pvValue, value);
            ValueWord::Release(old);
            return;
        }
        MapNode* node = NewItem();
        SetValue(node, key, value);
        MapNode*& head = m_ppkBuckets[KeyToHashIndex(key)];
        node->m_pkNext = head;
        head = node;
        ++m_uiCount;
    }

    bool RemoveAt(K key)
    {
        MapNode** link = &m_ppkBuckets[KeyToHashIndex(key)];
        for (MapNode* node = *link; node; link = &node->m_pkNext, node = node->m_pkNext)
        {
            if (IsKeysEqual(KeyWord::Load(node->m_pvKey), key))
            {
                // Unlinked before the value lets go: a destructor it starts may use this map.
                *link = node->m_pkNext;
                --m_uiCount;
                ClearValue(node);
                DeleteItem(node);
                return true;
            }
        }
        return false;
    }

    void RemoveAll() { RemoveEvery(true); }

    // A walk over the entries, bucket by bucket, each chain from its head.
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::pair<K, V>;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = value_type;

        const_iterator() = default;
        const_iterator(const NiTMapBase* map, std::uint32_t bucket, const MapNode* node)
            : m_pkMap(map), m_uiBucket(bucket), m_pkNode(node)
        {
            SkipEmpty();
        }
        value_type operator*() const
        {
            return {KeyWord::Load(m_pkNode->m_pvKey), ValueWord::Load(m_pkNode->m_pvValue)};
        }
        const_iterator& operator++()
        {
            m_pkNode = m_pkNode->m_pkNext;
            SkipEmpty();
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
        void SkipEmpty()
        {
            while (!m_pkNode && m_pkMap && ++m_uiBucket < m_pkMap->m_uiBuckets)
            {
                m_pkNode = m_pkMap->m_ppkBuckets[m_uiBucket];
            }
        }

        const NiTMapBase* m_pkMap = nullptr;
        std::uint32_t m_uiBucket = 0;
        const MapNode* m_pkNode = nullptr;
    };
    const_iterator begin() const { return const_iterator(this, 0, m_ppkBuckets[0]); }
    const_iterator end() const { return const_iterator(); }

protected:
    // Fills a fresh node with the key and the value.
    virtual void SetValue(MapNode* node, K key, const V& value)
    {
        KeyWord::Store(node->m_pvKey, key);
        ValueWord::Store(node->m_pvValue, value);
    }
    // Lets go of what a node holds before it is given back.
    virtual void ClearValue(MapNode* node)
    {
        KeyWord::Release(node->m_pvKey);
        ValueWord::Release(node->m_pvValue);
        node->m_pvValue = nullptr;
    }
    virtual MapNode* NewItem() { return static_cast<MapNode*>(NiTPointerAllocator::Allocate()); }
    virtual void DeleteItem(MapNode* node) { NiTPointerAllocator::Deallocate(node); }

    MapNode* Find(K key) const
    {
        for (MapNode* node = m_ppkBuckets[KeyToHashIndex(key)]; node; node = node->m_pkNext)
        {
            if (IsKeysEqual(KeyWord::Load(node->m_pvKey), key))
            {
                return node;
            }
        }
        return nullptr;
    }

private:
    // The base destructor cannot reach the derived clearing any more: the nodes' values are let
    // go as plain words there.
    void ClearNodes() { RemoveEvery(false); }
    void RemoveEvery(bool virtualClear)
    {
        for (std::uint32_t i = 0; i < m_uiBuckets; ++i)
        {
            while (MapNode* node = m_ppkBuckets[i])
            {
                m_ppkBuckets[i] = node->m_pkNext;
                --m_uiCount;
                if (virtualClear)
                {
                    ClearValue(node);
                    DeleteItem(node);
                }
                else
                {
                    KeyWord::Release(node->m_pvKey);
                    ValueWord::Release(node->m_pvValue);
                    NiTPointerAllocator::Deallocate(node);
                }
            }
        }
    }

    std::uint32_t m_uiBuckets;
    std::unique_ptr<MapNode*[]> m_ppkBuckets;
    std::uint32_t m_uiCount = 0;
};

template <class K, class V> class NiTPointerMap : public NiTMapBase<K, V>
{
    static_assert(std::is_pointer_v<K> || std::is_integral_v<K>, "pointer or integer keys");

public:
    explicit NiTPointerMap(std::uint32_t buckets = 37) : NiTMapBase<K, V>(buckets) {}
    ~NiTPointerMap() override { this->RemoveAll(); }

    std::uint32_t KeyToHashIndex(K key) const override
    {
        if constexpr (std::is_pointer_v<K>)
        {
            return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(key) % this->GetHashSize());
        }
        else
        {
            return static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<K>>(key) % this->GetHashSize());
        }
    }
    bool IsKeysEqual(K a, K b) const override { return a == b; }
};
