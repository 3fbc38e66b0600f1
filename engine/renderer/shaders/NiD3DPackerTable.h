#pragma once
// The packing functions that convert one kind of vertex data into one Direct3D declaration type,
// for every pair the shader declarations pack: 18 data types (D3DDECLTYPE 0-16 and 17, unused)
// by 33 source kinds.
//
// Source kinds: 1-4 are 1-4 floats; 5-8 and 9-12 one to four 32-bit integers; 13-16 and 17-20
// one to four 16-bit integers; 21-24 and 25-28 one to four bytes; 29-32 one to four floats copied
// as they are; 0 is nothing. A null source writes each type's fill value.
#include <cstdint>

struct NiD3DPackParameters
{
    std::uint32_t m_uiDataType = 0;
    std::uint32_t m_uiSourceKind = 0;
    std::uint32_t m_uiVertexCount = 0;
    // Packed vertex i takes source element m_pusIndices[i] when given, else element i.
    const std::uint16_t* m_pusIndices = nullptr;
    const void* m_pvSource = nullptr;
    std::uint32_t m_uiSourceElementSize = 0;
    std::uint32_t m_uiSourceStride = 0;
    std::uint32_t m_uiDestinationElementSize = 0;
    std::uint32_t m_uiDestinationStride = 0;
    void* m_pvDestination = nullptr;
};

// Answers the bytes written: vertex count times the destination element size.
using NiD3DPackFunction = std::uint32_t (*)(const NiD3DPackParameters& parameters);

constexpr std::uint32_t PACKER_DATA_TYPES = 18;
constexpr std::uint32_t PACKER_SOURCE_KINDS = 33;

// Built by the renderer library's start, freed by its shutdown.
void BuildPackerTable();
void FreePackerTable();
bool PackerTableExists();
// The function of the pair; null without a table, for a pair without a function, or for a type or
// kind outside the table.
NiD3DPackFunction FindPackFunction(std::uint32_t dataType, std::uint32_t sourceKind);
// Bytes of a declaration type (0 for 17 and above).
std::uint32_t DeclarationTypeSize(std::uint32_t dataType);
