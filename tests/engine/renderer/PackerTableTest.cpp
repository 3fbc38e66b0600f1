// The packing functions, one row per conversion with values worked out by hand.
#include "engine/renderer/shaders/NiD3DPackerTable.h"
#include "platform/d3d9/D3D9.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Lays the values end to end as they sit in memory. The template argument fixes the width of an
// element, so each row names it rather than leaving it to the literals.
template <class T> std::string PackerBytes(std::initializer_list<T> values)
{
    std::string bytes;
    for (T value : values)
    {
        bytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
    }
    return bytes;
}

// One conversion: the declaration type to write, the kind of source to read, the bytes of one
// source element and the bytes expected for one destination element, padding included.
struct PackRow
{
    const char* m_pcName;
    std::uint32_t m_uiDataType;
    std::uint32_t m_uiKind;
    std::string m_kSource; // empty: a null source
    std::string m_kExpected;
};

TEST(PackerTableTest, EveryConversionKind)
{
    ASSERT_TRUE(PackerTableExists()) << "the renderer library's start builds it";
    // Some results follow from the rounding. A colour float of 0.5 becomes 0x80 and 0.25 becomes
    // 0x40, where cutting 127.5 and 63.75 would give 0x7F and 0x3F. Bytes made from floats are cut
    // and then wrapped, not clamped: 300.7 becomes 300, or 0x12C, and keeps 0x2C, while -1.5
    // becomes -1 and so 0xFF. Integer 2^30 gives 0.5 - 1 = -0.5 under the 2^-31 scale and 0.25
    // under the 2^-32 scale. Missing components become zero, except that a three-float colour gets
    // full alpha.
    const PackRow rows[] = {
        {"three floats copied", D3DDECLTYPE_FLOAT3, 3, PackerBytes<float>({1, 2, 3}), PackerBytes<float>({1, 2, 3})},
        {"three floats padded to four", D3DDECLTYPE_FLOAT4, 3, PackerBytes<float>({1, 2, 3}),
         PackerBytes<float>({1, 2, 3, 0})},
        {"four floats cut to two", D3DDECLTYPE_FLOAT2, 4, PackerBytes<float>({1, 2, 3, 4}), PackerBytes<float>({1, 2})},
        {"32-bit integer x 2^-31 - 1", D3DDECLTYPE_FLOAT1, 5, PackerBytes<std::int32_t>({1 << 30}),
         PackerBytes<float>({-0.5f})},
        {"32-bit integer x 2^-32", D3DDECLTYPE_FLOAT2, 10, PackerBytes<std::int32_t>({1 << 30, -(1 << 30)}),
         PackerBytes<float>({0.25f, -0.25f})},
        {"signed 16-bit / 32767 - 1", D3DDECLTYPE_FLOAT2, 14, PackerBytes<std::int16_t>({32767, 0}),
         PackerBytes<float>({0.0f, -1.0f})},
        {"16-bit / 65535", D3DDECLTYPE_FLOAT1, 17, PackerBytes<std::int16_t>({13107}), PackerBytes<float>({0.2f})},
        {"byte / 127 - 1", D3DDECLTYPE_FLOAT1, 21, PackerBytes<std::uint8_t>({254}), PackerBytes<float>({1.0f})},
        {"byte / 255", D3DDECLTYPE_FLOAT1, 25, PackerBytes<std::uint8_t>({51}), PackerBytes<float>({0.2f})},
        {"two floats copied into four", D3DDECLTYPE_FLOAT4, 30, PackerBytes<float>({5, 6}),
         PackerBytes<float>({5, 6, 0, 0})},
        {"a null texture set gives zeros", D3DDECLTYPE_FLOAT2, 2, "", PackerBytes<float>({0, 0})},
        {"colour floats into D3DCOLOR", D3DDECLTYPE_D3DCOLOR, 4, PackerBytes<float>({1, 0.5f, 0, 0.25f}),
         PackerBytes<std::uint32_t>({0x40FF8000})},
        {"three colour floats are opaque", D3DDECLTYPE_D3DCOLOR, 3, PackerBytes<float>({0, 1, 0}),
         PackerBytes<std::uint32_t>({0xFF00FF00})},
        {"colour channels are clamped", D3DDECLTYPE_D3DCOLOR, 32, PackerBytes<float>({2, -1, 0, 1}),
         PackerBytes<std::uint32_t>({0xFFFF0000})},
        {"a null colour source is opaque white", D3DDECLTYPE_D3DCOLOR, 4, "", PackerBytes<std::uint32_t>({0xFFFFFFFF})},
        {"a 32-bit value copied", D3DDECLTYPE_D3DCOLOR, 5, PackerBytes<std::uint32_t>({0x12345678}),
         PackerBytes<std::uint32_t>({0x12345678})},
        {"bytes padded with zero bytes", D3DDECLTYPE_D3DCOLOR, 22, PackerBytes<std::uint8_t>({1, 2}),
         PackerBytes<std::uint8_t>({1, 2, 0, 0})},
        {"null bytes are four 0xFF", D3DDECLTYPE_D3DCOLOR, 26, "", PackerBytes<std::uint8_t>({255, 255, 255, 255})},
        {"signed 16-bit channels, clamped", D3DDECLTYPE_D3DCOLOR, 16,
         PackerBytes<std::int16_t>({32767, -5, 16384, 32767}), PackerBytes<std::uint32_t>({0xFFFF0080})},
        {"unsigned 16-bit channels", D3DDECLTYPE_D3DCOLOR, 20, PackerBytes<std::uint16_t>({65535, 0, 32768, 0}),
         PackerBytes<std::uint32_t>({0x00FF0080})},
        {"null 16-bit channels are opaque white", D3DDECLTYPE_D3DCOLOR, 20, "",
         PackerBytes<std::uint32_t>({0xFFFFFFFF})},
        {"floats truncated to bytes", D3DDECLTYPE_UBYTE4, 3, PackerBytes<float>({300.7f, -1.5f, 2.2f}),
         PackerBytes<std::uint8_t>({0x2C, 0xFF, 2, 0})},
        {"low bytes of 32-bit values", D3DDECLTYPE_UBYTE4, 6, PackerBytes<std::int32_t>({0x1234, 0x56}),
         PackerBytes<std::uint8_t>({0x34, 0x56, 0, 0})},
        {"low bytes of 16-bit values", D3DDECLTYPE_UBYTE4, 14, PackerBytes<std::int16_t>({0x0102, 0x0304}),
         PackerBytes<std::uint8_t>({2, 4, 0, 0})},
        {"bytes copied", D3DDECLTYPE_UBYTE4, 23, PackerBytes<std::uint8_t>({7, 8, 9}),
         PackerBytes<std::uint8_t>({7, 8, 9, 0})},
        {"a float truncated to 16 bits", D3DDECLTYPE_SHORT2, 1, PackerBytes<float>({-3.9f}),
         PackerBytes<std::int16_t>({-3, 0})},
        {"low halves of 32-bit values", D3DDECLTYPE_SHORT4, 7, PackerBytes<std::int32_t>({0x10001, 2, 3}),
         PackerBytes<std::int16_t>({1, 2, 3, 0})},
        {"16-bit values copied", D3DDECLTYPE_SHORT2, 18, PackerBytes<std::int16_t>({100, -100}),
         PackerBytes<std::int16_t>({100, -100})},
        {"bytes widened", D3DDECLTYPE_SHORT4, 24, PackerBytes<std::uint8_t>({1, 2, 3, 250}),
         PackerBytes<std::int16_t>({1, 2, 3, 250})},
        {"null shorts are zeros", D3DDECLTYPE_SHORT4, 3, "", PackerBytes<std::int16_t>({0, 0, 0, 0})},
    };
    for (const PackRow& row : rows)
    {
        // Puts the row's name into each failure message, since the checks below are the same for
        // all rows.
        SCOPED_TRACE(row.m_pcName);
        // The function depends on the pair of type and kind; the same kind 3 serves floats, bytes,
        // shorts and colours through different lookups.
        const NiD3DPackFunction pack = FindPackFunction(row.m_uiDataType, row.m_uiKind);
        ASSERT_NE(pack, nullptr);
        // Two vertices, the second from the same element, at a destination stride with a gap.
        const std::uint32_t size = DeclarationTypeSize(row.m_uiDataType);
        // The fill byte marks what was not written. For FLOAT2 an element takes 8 bytes and the
        // stride is 12, so the buffer has 24 bytes.
        std::string destination(2 * (size + 4), '\x5A');
        const std::uint16_t indices[2] = {0, 0};
        NiD3DPackParameters parameters;
        parameters.m_uiDataType = row.m_uiDataType;
        parameters.m_uiSourceKind = row.m_uiKind;
        parameters.m_uiVertexCount = 2;
        parameters.m_pusIndices = indices;
        // A row cannot express an empty but non-null source: no bytes means a null pointer, which
        // selects the default values, zeros or opaque white depending on the type.
        parameters.m_pvSource = row.m_kSource.empty() ? nullptr : row.m_kSource.data();
        parameters.m_uiSourceElementSize = static_cast<std::uint32_t>(row.m_kSource.size());
        parameters.m_uiSourceStride = 1000; // never stepped: both vertices read element 0
        parameters.m_uiDestinationElementSize = size;
        parameters.m_uiDestinationStride = size + 4;
        parameters.m_pvDestination = destination.data();
        // The result counts the bytes written and leaves out the gaps: 16 for FLOAT2, although the
        // two vertices span 24.
        EXPECT_EQ(pack(parameters), 2 * size);
        EXPECT_EQ(destination.substr(0, size), row.m_kExpected);
        // The second vertex begins one stride in, at size + 4. A function that stepped by the
        // element size would write into the gap and miss this place.
        EXPECT_EQ(destination.substr(size + 4, size), row.m_kExpected);
        EXPECT_EQ(destination.substr(size, 4), std::string(4, '\x5A')) << "the gap is left alone";
    }
}

TEST(PackerTableTest, PairsWithoutAFunction)
{
    // These types and kinds are valid in themselves; it is the combination that has no function.
    // Callers must therefore be ready for null even with sound arguments.
    EXPECT_EQ(FindPackFunction(D3DDECLTYPE_UBYTE4N, 4), nullptr);
    EXPECT_EQ(FindPackFunction(D3DDECLTYPE_FLOAT16_4, 4), nullptr);
    EXPECT_EQ(FindPackFunction(D3DDECLTYPE_UBYTE4, 29), nullptr);
    EXPECT_EQ(FindPackFunction(D3DDECLTYPE_D3DCOLOR, 13), nullptr);
    // Kinds 0 and 33 have no function even for FLOAT1, a type that several other kinds can fill.
    EXPECT_EQ(FindPackFunction(D3DDECLTYPE_FLOAT1, 0), nullptr);
    EXPECT_EQ(FindPackFunction(D3DDECLTYPE_FLOAT1, 33), nullptr);
    // Type 17 is D3DDECLTYPE_UNUSED, the mark of a declaration's end, and 18 lies beyond the
    // enumeration.
    EXPECT_EQ(FindPackFunction(17, 3), nullptr);
    EXPECT_EQ(FindPackFunction(18, 3), nullptr);
    // The largest values must be turned away before they are used as table positions.
    EXPECT_EQ(FindPackFunction(0xFFFFFFFF, 0xFFFFFFFF), nullptr);
    // A type without data has size 0, so a caller cannot tell it from an element by the pack
    // function alone but can by its size.
    EXPECT_EQ(DeclarationTypeSize(17), 0u);
    // Four half floats of 2 bytes make 8. The size is known even though no function packs kind 4
    // into this type.
    EXPECT_EQ(DeclarationTypeSize(D3DDECLTYPE_FLOAT16_4), 8u);
}

// Vertex i takes the source element named by indices[i], so the destination follows vertex order
// while the source is read out of order. Vertex 0 has index 2 and reads at 2 x 4 = 8 bytes, which
// is the value 30.
TEST(PackerTableTest, IndexListPicksTheSourceElements)
{
    const float source[3] = {10, 20, 30};
    const std::uint16_t indices[3] = {2, 0, 1};
    float destination[3] = {};
    NiD3DPackParameters parameters;
    parameters.m_uiDataType = D3DDECLTYPE_FLOAT1;
    parameters.m_uiSourceKind = 1;
    parameters.m_uiVertexCount = 3;
    parameters.m_pusIndices = indices;
    parameters.m_pvSource = source;
    parameters.m_uiSourceElementSize = 4;
    // Unlike in the table test above, this stride is really stepped, so it must match the spacing
    // of the floats.
    parameters.m_uiSourceStride = 4;
    parameters.m_uiDestinationElementSize = 4;
    parameters.m_uiDestinationStride = 4;
    parameters.m_pvDestination = destination;
    // Three vertices of 4 bytes each give 12.
    EXPECT_EQ(FindPackFunction(D3DDECLTYPE_FLOAT1, 1)(parameters), 12u);
    EXPECT_EQ(destination[0], 30.0f);
    EXPECT_EQ(destination[1], 10.0f);
    EXPECT_EQ(destination[2], 20.0f);
}
} // namespace
