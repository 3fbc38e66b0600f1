#pragma once
// Polyline data: one flag per vertex says whether a segment runs from that vertex to the next.
// Lines have no normals.
#include "engine/main/geometry/NiGeometryData.h"

class NiLinesData : public NiGeometryData
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    // Adopts the arrays; without flags, vertices are joined in pairs (0-1, 2-3, ...).
    NiLinesData(std::uint16_t vertices, NiPoint3* positions, NiColorA* colors, TexCoord* textures,
                std::uint16_t textureSets, std::uint16_t normalSetBits, std::uint8_t* flags);
    NiLinesData() = default;
    ~NiLinesData() override;

    std::uint8_t* GetFlags() const { return m_pkFlags; }
    // True when a segment runs from the vertex to the next one.
    bool IsConnected(std::uint16_t vertex) const { return m_pkFlags && vertex < m_usVertices && m_pkFlags[vertex]; }

    void CalculateNormals() override {}

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    std::uint8_t* m_pkFlags = nullptr;
};

using NiLinesDataPtr = NiPointer<NiLinesData>;
