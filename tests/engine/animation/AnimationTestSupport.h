#pragma once
// Key arrays made through their rows, and scene-file round trips of key data.
#include "EngineTestSupport.h"

#include "engine/animation/KeyFunctionTables.h"

#include <gtest/gtest.h>

#include <vector>

// count keys of the row's record type, default fields; free with DeleteKeys.
template <class Key> Key* CreateKeys(KeyKind content, KeyForm type, std::uint32_t count)
{
    const KeyFunctionRow* row = KeyFunctionTables::Find(content, type);
    EXPECT_NE(row, nullptr);
    EXPECT_EQ(row ? row->m_ucKeySize : 0, sizeof(Key));
    return row ? static_cast<Key*>(row->m_pfnCreateArray(count)) : nullptr;
}

inline void DeleteKeys(KeyKind content, KeyForm type, NiAnimKey* keys, std::uint32_t count)
{
    if (const KeyFunctionRow* row = KeyFunctionTables::Find(content, type))
    {
        row->m_pfnDeleteArray(keys, count);
    }
}

// Saves the object as the only top object and loads it back.
template <class T> NiPointer<T> RoundTrip(T* object)
{
    const std::vector<std::uint8_t> bytes = SaveToBytes({object});
    NiStream stream;
    EXPECT_TRUE(
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())))
        << stream.GetLastErrorMessage();
    return NiDynamicCast<T>(stream.GetObjectCount() > 0 ? stream.GetObjectAt(0) : nullptr);
}
