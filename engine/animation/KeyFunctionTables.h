#pragma once
// One row of key operations per (content, form) pair, indexed content x 6 + form. Each row is
// filled once by its registration routine; a pair that was never filled, or that has no row at
// all, is answered with null, so callers refuse such keys instead of calling an empty row.
#include "engine/animation/NiAnimKey.h"

#include <cstdint>

class NiStream;

struct KeyFunctionRow
{
    // The value at u in [0, 1] between two keys, written to a value of the row's content (float,
    // NiPoint3, Quaternion, NiColorA or bool). The derivatives share the form.
    using InterpolateFunction = void (*)(float u, const NiAnimKey* key0, const NiAnimKey* key1, void* result);
    using CurvatureFunction = float (*)(const NiAnimKey* keys, std::uint32_t count);
    using EqualFunction = bool (*)(const NiAnimKey& key0, const NiAnimKey& key1);
    using FillDerivedFunction = void (*)(NiAnimKey* keys, std::uint32_t count, std::uint8_t keySize);
    // Inserts a key at the time into the array (replaced, count raised); false when a key has
    // that time already.
    using InsertFunction = bool (*)(float time, NiAnimKey*& keys, std::uint32_t& count);
    // Null for no array; a damaged record marks the stream corrupt and gives null.
    using LoadFunction = NiAnimKey* (*)(NiStream& stream, std::uint32_t count);
    using SaveFunction = void (*)(NiStream& stream, const NiAnimKey* keys, std::uint32_t count);
    // Default keys (zero fields, zero quaternions, empty Euler axes); null for 0 keys or when
    // memory runs out.
    using CreateArrayFunction = NiAnimKey* (*)(std::uint32_t count);
    using DeleteArrayFunction = void (*)(NiAnimKey* keys, std::uint32_t count);
    using CopyKeyFunction = void (*)(NiAnimKey* destination, const NiAnimKey* source);

    InterpolateFunction m_pfnInterpolate = nullptr;
    // Position content only.
    InterpolateFunction m_pfnFirstDerivative = nullptr;
    InterpolateFunction m_pfnSecondDerivative = nullptr;
    CurvatureFunction m_pfnMaxCurvature = nullptr;
    EqualFunction m_pfnEqual = nullptr;
    // Null for the rows without derived values.
    FillDerivedFunction m_pfnFillDerived = nullptr;
    InsertFunction m_pfnInsert = nullptr;
    LoadFunction m_pfnLoad = nullptr;
    SaveFunction m_pfnSave = nullptr;
    CreateArrayFunction m_pfnCreateArray = nullptr;
    DeleteArrayFunction m_pfnDeleteArray = nullptr;
    CopyKeyFunction m_pfnCopyKey = nullptr;
    std::uint8_t m_ucKeySize = 0;
};

class KeyFunctionTables
{
public:
    static constexpr std::uint32_t RowCount = std::uint32_t{NUMKEYKINDS} * std::uint32_t{NUMKEYFORMS};

    // Null for a pair outside the tables or one whose row was never filled. Takes raw numbers
    // too, so values read from files are checked by the same call.
    static const KeyFunctionRow* Find(std::uint32_t content, std::uint32_t type);
    // Stores the row unless it was filled before; true on the first call for the pair.
    static bool FillOnce(KeyKind content, KeyForm type, const KeyFunctionRow& row);
    // 0 without a row.
    static std::uint8_t KeySize(std::uint32_t content, std::uint32_t type);
};

// Every row that exists: the float, position, rotation, colour and bool routines. Each routine
// fills its row on the first call and returns true, and returns false on every later call.
void RegisterAllKeyFunctions();
