/*
 * Converts arrays of vertex data into Direct3D declaration types through a table of functions
 * indexed by data type and source kind. BuildPackerTable must run before FindPackFunction can
 * answer anything but null; the function found is then called with parameters naming the same
 * pair. Each packer gives ForEachPackedVertex a lambda that writes one vertex, and that helper
 * does the index and stride arithmetic. Packers that need numbers read them through
 * ReadSourceElement, while some colour packers work on the stored bytes directly. The table is the
 * only shared state.
 */
#include "engine/renderer/shaders/NiD3DPackerTable.h"

#include "engine/renderer/buffers/PackedColor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace
{
using PackerRows = std::array<std::array<NiD3DPackFunction, PACKER_SOURCE_KINDS>, PACKER_DATA_TYPES>;
std::unique_ptr<PackerRows> s_pkPackerTable;

constexpr std::uint32_t kDeclarationTypeSizes[17] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8};

// How a source kind's components are stored and turned into floats.
enum class SourceForm
{
    Floats,
    WideSigned,   // 5-8: signed 32-bit x 2^-31 - 1
    WideScaled,   // 9-12: signed 32-bit x 2^-32
    ShortSigned,  // 13-16: signed 16-bit / 32767 - 1
    ShortScaled,  // 17-20: signed 16-bit / 65535
    ByteSigned,   // 21-24: unsigned byte / 127 - 1
    ByteScaled,   // 25-28: unsigned byte / 255
    CopiedFloats, // 29-32
};

struct SourceShape
{
    SourceForm m_eForm;
    std::uint32_t m_uiComponents;
    std::uint32_t m_uiComponentBytes;
};

// Each run of four kinds shares one form, and the position in the run is the component count: kind
// 14 lies in 13-16 and gives 14 - 12 = 2 shorts of 2 bytes each. Kind 0 gives no components. Kinds
// above 32 must not come in, as SourceElement has room for four components.
SourceShape ShapeOfKind(std::uint32_t kind)
{
    if (kind <= 4)
    {
        return {SourceForm::Floats, kind, 4};
    }
    if (kind <= 8)
    {
        return {SourceForm::WideSigned, kind - 4, 4};
    }
    if (kind <= 12)
    {
        return {SourceForm::WideScaled, kind - 8, 4};
    }
    if (kind <= 16)
    {
        return {SourceForm::ShortSigned, kind - 12, 2};
    }
    if (kind <= 20)
    {
        return {SourceForm::ShortScaled, kind - 16, 2};
    }
    if (kind <= 24)
    {
        return {SourceForm::ByteSigned, kind - 20, 1};
    }
    if (kind <= 28)
    {
        return {SourceForm::ByteScaled, kind - 24, 1};
    }
    return {SourceForm::CopiedFloats, kind - 28, 4};
}

// One source element's components, raw (as stored, widened) and as floats.
struct SourceElement
{
    // Components from m_uiCount on keep their zeros, and the packers rely on that when the input
    // has too few.
    std::uint32_t m_uiCount = 0;
    std::uint32_t m_auiRaw[4] = {};
    float m_afValue[4] = {};
};

// Reads as many components as both the kind and the element size allow, so a kind 4 source with
// 12-byte elements yields three floats and nothing past the element is touched. Both the raw bits
// and the float are kept, since the integer packers need the former.
void ReadSourceElement(const SourceShape& shape, const std::uint8_t* element, std::uint32_t elementSize,
                       SourceElement& out)
{
    out.m_uiCount = std::min(shape.m_uiComponents, elementSize / shape.m_uiComponentBytes);
    for (std::uint32_t c = 0; c < out.m_uiCount; ++c)
    {
        const std::uint8_t* at = element + c * shape.m_uiComponentBytes;
        std::uint32_t raw = 0;
        float value = 0.0f;
        switch (shape.m_uiComponentBytes)
        {
        case 4:
            // Copying bytes avoids a misaligned read when an element starts at an odd offset.
            std::memcpy(&raw, at, 4);
            break;
        case 2:
        {
            std::uint16_t half = 0;
            std::memcpy(&half, at, 2);
            // Widening fills the upper half with zeros; the short forms below get the sign back by
            // casting to 16 bits, so 0xFFFF counts as -1.
            raw = half;
            break;
        }
        default:
            raw = *at;
            break;
        }
        switch (shape.m_eForm)
        {
        case SourceForm::Floats:
        case SourceForm::CopiedFloats:
            std::memcpy(&value, &raw, 4);
            break;
        case SourceForm::WideSigned:
            value = static_cast<float>(static_cast<std::int32_t>(raw)) * (1.0f / 2147483648.0f) - 1.0f;
            break;
        case SourceForm::WideScaled:
            value = static_cast<float>(static_cast<std::int32_t>(raw)) * (1.0f / 4294967296.0f);
            break;
        case SourceForm::ShortSigned:
            value = static_cast<float>(static_cast<std::int16_t>(raw)) / 32767.0f - 1.0f;
            break;
        case SourceForm::ShortScaled:
            value = static_cast<float>(static_cast<std::int16_t>(raw)) / 65535.0f;
            break;
        case SourceForm::ByteSigned:
            value = static_cast<float>(raw) / 127.0f - 1.0f;
            break;
        case SourceForm::ByteScaled:
            value = static_cast<float>(raw) / 255.0f;
            break;
        }
        out.m_auiRaw[c] = raw;
        out.m_afValue[c] = value;
    }
}

// Float to integer by truncation, saturating instead of leaving the range (NaN gives 0).
std::int32_t TruncatedInteger(float value)
{
    if (!(value == value))
    {
        return 0;
    }
    // As a float, 2147483647 rounds up to 2147483648, so this catches everything from 2^31 on.
    // Without the range checks the final cast would be undefined for such values.
    if (value >= 2147483647.0f)
    {
        return 2147483647;
    }
    if (value <= -2147483648.0f)
    {
        return -2147483647 - 1;
    }
    return static_cast<std::int32_t>(value);
}

// Runs `write` for each packed vertex with its source element (null for a null source) and its
// destination, and answers the bytes written.
template <class Write> std::uint32_t ForEachPackedVertex(const NiD3DPackParameters& p, Write write)
{
    const auto* source = static_cast<const std::uint8_t*>(p.m_pvSource);
    auto* destination = static_cast<std::uint8_t*>(p.m_pvDestination);
    for (std::uint32_t v = 0; v < p.m_uiVertexCount; ++v)
    {
        // Only the source side is indexed; the output is written in order. With indices {5, 2},
        // output 0 comes from element 5 and output 1 from element 2.
        const std::uint32_t element = p.m_pusIndices ? p.m_pusIndices[v] : v;
        const std::uint8_t* from = source ? source + static_cast<std::size_t>(element) * p.m_uiSourceStride : nullptr;
        write(from, destination + static_cast<std::size_t>(v) * p.m_uiDestinationStride);
    }
    // Counts element bytes, not strides: 10 vertices of 12 bytes at stride 32 answer 120. The
    // writers do not look at this size, so it has to match the width of the data type.
    return p.m_uiVertexCount * p.m_uiDestinationElementSize;
}

// Serves data types 0 to 3, whose number plus one is the float count: type 1 writes two floats, 8
// bytes. Extra source components are dropped and missing ones become 0, the fourth included, so a
// kind 2 source (x, y) in type 3 gives (x, y, 0, 0). A null source gives zeros.
std::uint32_t PackIntoFloats(const NiD3DPackParameters& p)
{
    const SourceShape shape = ShapeOfKind(p.m_uiSourceKind);
    const std::uint32_t width = p.m_uiDataType + 1;
    return ForEachPackedVertex(p,
                               [&](const std::uint8_t* from, std::uint8_t* to)
                               {
                                   float values[4] = {};
                                   if (from)
                                   {
                                       SourceElement element;
                                       ReadSourceElement(shape, from, p.m_uiSourceElementSize, element);
                                       std::copy_n(element.m_afValue, std::min(element.m_uiCount, width), values);
                                   }
                                   std::memcpy(to, values, width * sizeof(float));
                               });
}

// Handles kinds 3, 4 and 29 to 32. Channels other than alpha that the source lacks are 0, and a
// null source gives opaque white.
std::uint32_t PackFloatsIntoColor(const NiD3DPackParameters& p)
{
    const SourceShape shape = ShapeOfKind(p.m_uiSourceKind);
    return ForEachPackedVertex(p,
                               [&](const std::uint8_t* from, std::uint8_t* to)
                               {
                                   std::uint32_t packed = 0xFFFFFFFF;
                                   if (from)
                                   {
                                       SourceElement element;
                                       ReadSourceElement(shape, from, p.m_uiSourceElementSize, element);
                                       const float* c = element.m_afValue;
                                       // Colours without alpha are opaque.
                                       packed = PackedColor(c[0], c[1], c[2], element.m_uiCount >= 4 ? c[3] : 1.0f);
                                   }
                                   std::memcpy(to, &packed, 4);
                               });
}

// Kinds 5 and 9 hold a single 32-bit value, taken here as a finished colour with no scaling. An
// element under 4 bytes is not read and gives white.
std::uint32_t PackWordIntoColor(const NiD3DPackParameters& p)
{
    return ForEachPackedVertex(p,
                               [&](const std::uint8_t* from, std::uint8_t* to)
                               {
                                   std::uint32_t packed = 0xFFFFFFFF;
                                   if (from && p.m_uiSourceElementSize >= 4)
                                   {
                                       std::memcpy(&packed, from, 4);
                                   }
                                   std::memcpy(to, &packed, 4);
                               });
}

std::uint32_t PackBytesIntoColor(const NiD3DPackParameters& p)
{
    const SourceShape shape = ShapeOfKind(p.m_uiSourceKind);
    return ForEachPackedVertex(p,
                               [&](const std::uint8_t* from, std::uint8_t* to)
                               {
                                   std::uint8_t bytes[4] = {0xFF, 0xFF, 0xFF, 0xFF};
                                   if (from)
                                   {
                                       // White stands for a null source only. Once there is a
                                       // source, the bytes it lacks are 0, the fourth too: 10, 20,
                                       // 30 becomes 10, 20, 30, 0, unlike the float path, where a
                                       // missing alpha is 1.
                                       std::memset(bytes, 0, sizeof(bytes));
                                       std::memcpy(bytes, from,
                                                   std::min(shape.m_uiComponents, p.m_uiSourceElementSize));
                                   }
                                   std::memcpy(to, bytes, 4);
                               });
}

// Converts the shorts itself, as the short forms of ReadSourceElement use other formulas: here
// kind 16 is divided by 32767 with no offset and kind 20 is read as unsigned. The bits 0x7FFF give
// 1.0 for kind 16 and about 0.5 for kind 20.
std::uint32_t PackShortsIntoColor(const NiD3DPackParameters& p)
{
    const bool isSigned = p.m_uiSourceKind == 16;
    return ForEachPackedVertex(p,
                               [&](const std::uint8_t* from, std::uint8_t* to)
                               {
                                   std::uint32_t packed = 0xFFFFFFFF;
                                   if (from)
                                   {
                                       // Channels that do not fit in the element keep these
                                       // defaults, so a 6-byte element gives an opaque colour.
                                       float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
                                       const std::uint32_t count = std::min(4u, p.m_uiSourceElementSize / 2);
                                       for (std::uint32_t c = 0; c < count; ++c)
                                       {
                                           std::uint16_t raw = 0;
                                           std::memcpy(&raw, from + 2 * c, 2);
                                           channels[c] = isSigned ? static_cast<std::int16_t>(raw) / 32767.0f
                                                                  : static_cast<float>(raw) / 65535.0f;
                                       }
                                       packed = PackedColor(channels[0], channels[1], channels[2], channels[3]);
                                   }
                                   std::memcpy(to, &packed, 4);
                               });
}

// Keeps the low byte of each component as an integer, with no scaling. Floats are truncated first:
// 3.9 gives 3, -1.0 gives 255 and 300.0 gives 300 - 256 = 44. Integer kinds use their raw bits,
// not the scaled floats. Missing components and a null source give 0.
std::uint32_t PackIntoUbyte4(const NiD3DPackParameters& p)
{
    const SourceShape shape = ShapeOfKind(p.m_uiSourceKind);
    return ForEachPackedVertex(p,
                               [&](const std::uint8_t* from, std::uint8_t* to)
                               {
                                   std::uint8_t bytes[4] = {};
                                   if (from)
                                   {
                                       SourceElement element;
                                       ReadSourceElement(shape, from, p.m_uiSourceElementSize, element);
                                       for (std::uint32_t c = 0; c < std::min(element.m_uiCount, 4u); ++c)
                                       {
                                           const std::uint32_t whole =
                                               shape.m_eForm == SourceForm::Floats
                                                   ? static_cast<std::uint32_t>(TruncatedInteger(element.m_afValue[c]))
                                                   : element.m_auiRaw[c];
                                           bytes[c] = static_cast<std::uint8_t>(whole & 0xFF);
                                       }
                                   }
                                   std::memcpy(to, bytes, 4);
                               });
}

// Follows the rule of PackIntoUbyte4 but keeps 16 bits: 70000.0 gives 70000 - 65536 = 4464, and a
// stored short passes through bit for bit. Source bytes are widened without sign, so 200 stays
// 200.
std::uint32_t PackIntoShorts(const NiD3DPackParameters& p)
{
    const SourceShape shape = ShapeOfKind(p.m_uiSourceKind);
    const std::uint32_t width = p.m_uiDataType == 6 ? 2 : 4;
    return ForEachPackedVertex(p,
                               [&](const std::uint8_t* from, std::uint8_t* to)
                               {
                                   std::uint16_t shorts[4] = {};
                                   if (from)
                                   {
                                       SourceElement element;
                                       ReadSourceElement(shape, from, p.m_uiSourceElementSize, element);
                                       for (std::uint32_t c = 0; c < std::min(element.m_uiCount, width); ++c)
                                       {
                                           const std::uint32_t whole =
                                               shape.m_eForm == SourceForm::Floats
                                                   ? static_cast<std::uint32_t>(TruncatedInteger(element.m_afValue[c]))
                                                   : element.m_auiRaw[c];
                                           shorts[c] = static_cast<std::uint16_t>(whole & 0xFFFF);
                                       }
                                   }
                                   std::memcpy(to, shorts, width * sizeof(std::uint16_t));
                               });
}
} // namespace

// Pairs without a converter stay null, among them kind 0, types 8 to 17, and kinds 29 to 32 for
// types 5 to 7. One packer serves several pairs and reads the type and kind again from its
// parameters, so those fields must name the pair that was looked up.
void BuildPackerTable()
{
    if (s_pkPackerTable)
    {
        return;
    }
    auto table = std::make_unique<PackerRows>();
    for (auto& row : *table)
    {
        row.fill(nullptr);
    }
    for (std::uint32_t type = 0; type <= 3; ++type)
    {
        for (std::uint32_t kind = 1; kind <= 32; ++kind)
        {
            (*table)[type][kind] = &PackIntoFloats;
        }
    }
    // In the colour row, kinds 1, 2, 6 to 8, 10 to 15 and 17 to 19 get no packer, so looking them
    // up answers null.
    auto& color = (*table)[4];
    for (std::uint32_t kind : {3u, 4u, 29u, 30u, 31u, 32u})
    {
        color[kind] = &PackFloatsIntoColor;
    }
    color[5] = &PackWordIntoColor;
    color[9] = &PackWordIntoColor;
    for (std::uint32_t kind = 21; kind <= 28; ++kind)
    {
        color[kind] = &PackBytesIntoColor;
    }
    color[16] = &PackShortsIntoColor;
    color[20] = &PackShortsIntoColor;
    for (std::uint32_t kind = 1; kind <= 28; ++kind)
    {
        (*table)[5][kind] = &PackIntoUbyte4;
        (*table)[6][kind] = &PackIntoShorts;
        (*table)[7][kind] = &PackIntoShorts;
    }
    s_pkPackerTable = std::move(table);
}

// Function pointers found earlier stay callable, as they point at plain functions; new lookups
// answer null until the table is built again.
void FreePackerTable()
{
    s_pkPackerTable.reset();
}

bool PackerTableExists()
{
    return s_pkPackerTable != nullptr;
}

NiD3DPackFunction FindPackFunction(std::uint32_t dataType, std::uint32_t sourceKind)
{
    if (!s_pkPackerTable || dataType >= PACKER_DATA_TYPES || sourceKind >= PACKER_SOURCE_KINDS)
    {
        return nullptr;
    }
    return (*s_pkPackerTable)[dataType][sourceKind];
}

std::uint32_t DeclarationTypeSize(std::uint32_t dataType)
{
    // The size list is one shorter than the table's 18 rows, so type 17 is caught here.
    return dataType < std::size(kDeclarationTypeSizes) ? kDeclarationTypeSizes[dataType] : 0;
}
