/*
 * Answers questions about Direct3D formats from constant tables. kFormatRecords is the single
 * source for general sizes and names: the lookups scan it, and MakeBitsTable folds its small codes
 * into a byte array for direct indexing. The depth formats have a table of their own, where
 * DepthFormatIndex finds the row and the same row of kDepthRows gives the bits. Nothing here
 * changes at run time, so no call depends on an earlier one.
 */
#include "engine/renderer/D3DFormatTables.h"

#include <array>

namespace
{
struct FormatRecord
{
    D3DFORMAT m_uiFormat;
    std::int32_t m_iBits;
    const char* m_pcName;
};

// Builds the enum value and the printed name from one token, so the two cannot drift apart:
// MENAGERIE_FORMAT(A8, 8) gives D3DFMT_A8, 8 and "D3DFMT_A8".
#define MENAGERIE_FORMAT(name, bits)                                                                                   \
    {                                                                                                                  \
        D3DFMT_##name, bits, "D3DFMT_" #name                                                                           \
    }
constexpr FormatRecord kFormatRecords[] = {
    MENAGERIE_FORMAT(UNKNOWN, 0),
    MENAGERIE_FORMAT(R8G8B8, 24),
    MENAGERIE_FORMAT(A8R8G8B8, 32),
    MENAGERIE_FORMAT(X8R8G8B8, 32),
    MENAGERIE_FORMAT(R5G6B5, 16),
    MENAGERIE_FORMAT(X1R5G5B5, 16),
    MENAGERIE_FORMAT(A1R5G5B5, 16),
    MENAGERIE_FORMAT(A4R4G4B4, 16),
    MENAGERIE_FORMAT(R3G3B2, 8),
    MENAGERIE_FORMAT(A8, 8),
    MENAGERIE_FORMAT(A8R3G3B2, 16),
    MENAGERIE_FORMAT(X4R4G4B4, 16),
    MENAGERIE_FORMAT(A2B10G10R10, 32),
    MENAGERIE_FORMAT(A8B8G8R8, 32),
    MENAGERIE_FORMAT(X8B8G8R8, 32),
    MENAGERIE_FORMAT(G16R16, 32),
    MENAGERIE_FORMAT(A2R10G10B10, 32),
    MENAGERIE_FORMAT(A16B16G16R16, 64),
    MENAGERIE_FORMAT(A8P8, 16),
    MENAGERIE_FORMAT(P8, 8),
    MENAGERIE_FORMAT(L8, 8),
    MENAGERIE_FORMAT(A8L8, 16),
    MENAGERIE_FORMAT(A4L4, 8),
    MENAGERIE_FORMAT(V8U8, 16),
    MENAGERIE_FORMAT(L6V5U5, 16),
    MENAGERIE_FORMAT(X8L8V8U8, 32),
    MENAGERIE_FORMAT(Q8W8V8U8, 32),
    MENAGERIE_FORMAT(V16U16, 32),
    MENAGERIE_FORMAT(A2W10V10U10, 32),
    MENAGERIE_FORMAT(UYVY, 0),
    MENAGERIE_FORMAT(R8G8_B8G8, 0),
    MENAGERIE_FORMAT(YUY2, 0),
    MENAGERIE_FORMAT(G8R8_G8B8, 0),
    MENAGERIE_FORMAT(DXT1, 0),
    MENAGERIE_FORMAT(DXT2, 0),
    MENAGERIE_FORMAT(DXT3, 0),
    MENAGERIE_FORMAT(DXT4, 0),
    MENAGERIE_FORMAT(DXT5, 0),
    MENAGERIE_FORMAT(D16_LOCKABLE, 16),
    MENAGERIE_FORMAT(D32, 32),
    MENAGERIE_FORMAT(D15S1, 16),
    MENAGERIE_FORMAT(D24S8, 32),
    MENAGERIE_FORMAT(D24X8, 32),
    MENAGERIE_FORMAT(D24X4S4, 32),
    MENAGERIE_FORMAT(D16, 16),
    MENAGERIE_FORMAT(L16, 16),
    MENAGERIE_FORMAT(D32F_LOCKABLE, 32),
    MENAGERIE_FORMAT(D24FS8, 32),
    MENAGERIE_FORMAT(VERTEXDATA, 0),
    MENAGERIE_FORMAT(INDEX16, 16),
    MENAGERIE_FORMAT(INDEX32, 32),
    MENAGERIE_FORMAT(Q16W16V16U16, 64),
    MENAGERIE_FORMAT(MULTI2_ARGB8, 0),
    MENAGERIE_FORMAT(R16F, 16),
    MENAGERIE_FORMAT(G16R16F, 32),
    MENAGERIE_FORMAT(A16B16G16R16F, 64),
    MENAGERIE_FORMAT(R32F, 32),
    MENAGERIE_FORMAT(G32R32F, 64),
    MENAGERIE_FORMAT(A32B32G32R32F, 128),
    MENAGERIE_FORMAT(CxV8U8, 16),
};
#undef MENAGERIE_FORMAT

// A linear scan copes with four-character codes, which are far too large to index an array. Null
// means the code has no record.
constexpr const FormatRecord* FindFormatRecord(D3DFORMAT format)
{
    for (const FormatRecord& record : kFormatRecords)
    {
        if (record.m_uiFormat == format)
        {
            return &record;
        }
    }
    return nullptr;
}

// One more than the highest small code in the records, D3DFMT_CxV8U8 at 117.
constexpr std::uint32_t kBitsTableSize = 118;

constexpr std::array<std::uint8_t, kBitsTableSize> MakeBitsTable()
{
    std::array<std::uint8_t, kBitsTableSize> table{};
    for (const FormatRecord& record : kFormatRecords)
    {
        // Four-character codes would index past the end and are left out. The sizes fit in a byte,
        // the largest being 128.
        if (record.m_uiFormat < kBitsTableSize && record.m_iBits > 0)
        {
            table[record.m_uiFormat] = static_cast<std::uint8_t>(record.m_iBits);
        }
    }
    return table;
}
constexpr std::array<std::uint8_t, kBitsTableSize> kBitsTable = MakeBitsTable();

struct DepthRow
{
    std::uint32_t m_uiDepth;
    std::uint32_t m_uiStencil;
};
// Rows run parallel to DepthFormats, so both lists must be changed together: row 3 is D24S8 with
// 24 and 8.
constexpr DepthRow kDepthRows[DepthFormatCount] = {{16, 0}, {32, 0}, {15, 1}, {24, 8}, {24, 0},
                                                   {24, 4}, {0, 0},  {0, 0},  {16, 0}};
} // namespace

// The extern declaration in the header gives this const array external linkage.
const D3DFORMAT DepthFormats[DepthFormatCount] = {
    D3DFMT_D16_LOCKABLE, D3DFMT_D32,           D3DFMT_D15S1,  D3DFMT_D24S8, D3DFMT_D24X8,
    D3DFMT_D24X4S4,      D3DFMT_D32F_LOCKABLE, D3DFMT_D24FS8, D3DFMT_D16,
};

std::int32_t D3DFormatBitsPerPixel(D3DFORMAT format)
{
    const FormatRecord* record = FindFormatRecord(format);
    return record ? record->m_iBits : -1;
}

std::uint8_t D3DFormatBitsFromTable(D3DFORMAT format)
{
    return format < kBitsTableSize ? kBitsTable[format] : 0;
}

const char* D3DFormatName(D3DFORMAT format)
{
    const FormatRecord* record = FindFormatRecord(format);
    return record ? record->m_pcName : "UNKNOWN";
}

std::uint32_t FrameBufferCodeFromD3D(D3DFORMAT format)
{
    // D3DFMT_A8R8G8B8 is 21, so it gives 21 - 20 + 1 = 2, and D3DFromFrameBufferCode(2) gives 20 +
    // 2 - 1 = 21 again.
    return format >= D3DFMT_R8G8B8 && format <= D3DFMT_X4R4G4B4 ? format - D3DFMT_R8G8B8 + 1 : 0;
}

D3DFORMAT D3DFromFrameBufferCode(std::uint32_t code)
{
    return code >= 1 && code <= 11 ? D3DFMT_R8G8B8 + code - 1 : D3DFMT_UNKNOWN;
}

std::int32_t DepthFormatIndex(D3DFORMAT format)
{
    for (std::uint32_t i = 0; i < DepthFormatCount; ++i)
    {
        if (DepthFormats[i] == format)
        {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

void DepthStencilBits(D3DFORMAT format, std::uint32_t& depthBits, std::uint32_t& stencilBits)
{
    // A negative index must not reach kDepthRows, so it is tested before each read and gives 0
    // instead.
    const std::int32_t index = DepthFormatIndex(format);
    depthBits = index < 0 ? 0 : kDepthRows[index].m_uiDepth;
    stencilBits = index < 0 ? 0 : kDepthRows[index].m_uiStencil;
}
