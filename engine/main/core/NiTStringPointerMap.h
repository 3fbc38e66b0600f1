#pragma once
// The engine's map keyed by C strings: exact, case-sensitive keys, hashed h := h * 33 + c over the
// key's bytes taken as signed, modulo the bucket count. With key copying on, a stored key is a
// copy of its own (freed on removal); with it off the caller's string is stored and must outlive
// the entry.
#include "engine/main/core/NiTPointerMap.h"

#include <cstring>

// The bucket of a key in a string map of the given bucket count.
inline std::uint32_t NiStringHashIndex(const char* key, std::uint32_t buckets)
{
    std::uint32_t hash = 0;
    for (const char* c = key; c && *c; ++c)
    {
        hash = hash * 33u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*c)));
    }
    return hash % (buckets == 0 ? 1 : buckets);
}

// The string-keyed layer over the map base: hashing, comparison and the keys' ownership.
template <class V> class NiTStringTemplateMap : public NiTMapBase<const char*, V>
{
    using Base = NiTMapBase<const char*, V>;
    using typename Base::MapNode;

public:
    explicit NiTStringTemplateMap(std::uint32_t buckets = 37, bool copyKeys = true)
        : Base(buckets), m_bCopyKeys(copyKeys)
    {
    }
    ~NiTStringTemplateMap() override { this->RemoveAll(); }

    bool GetCopyKeys() const { return m_bCopyKeys; }

    std::uint32_t KeyToHashIndex(const char* key) const override { return NiStringHashIndex(key, this->GetHashSize()); }
    bool IsKeysEqual(const char* a, const char* b) const override
    {
        return a == b || (a && b && std::strcmp(a, b) == 0);
    }

protected:
    void SetValue(MapNode* node, const char* key, const V& value) override
    {
        const char* stored = key;
        if (m_bCopyKeys && key)
        {
            const std::size_t size = std::strlen(key) + 1;
            char* copy = new char[size];
            std::memcpy(copy, key, size);
            stored = copy;
        }
        Base::SetValue(node, stored, value);
    }
    void ClearValue(MapNode* node) override
    {
        const char* key = Base::KeyWord::Load(node->m_pvKey);
        Base::ClearValue(node);
        if (m_bCopyKeys)
        {
            delete[] key;
        }
        node->m_pvKey = nullptr;
    }

private:
    bool m_bCopyKeys;
};

// The string map the engine uses (pointer or small plain values).
template <class V> class NiTStringPointerMap : public NiTStringTemplateMap<V>
{
public:
    using NiTStringTemplateMap<V>::NiTStringTemplateMap;
};
