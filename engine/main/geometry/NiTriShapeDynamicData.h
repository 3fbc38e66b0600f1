/*
 * Overrides the virtual active-count accessors so that code asking through the base class gets two
 * stored numbers instead of the full array sizes. The full counts stay in the inherited members,
 * and changing an active count touches neither them nor the arrays.
 */
#pragma once
// A triangle list whose drawn vertex and triangle counts can be lowered at run time without
// freeing anything.
#include "engine/main/geometry/NiTriShapeData.h"

class NiTriShapeDynamicData : public NiTriShapeData
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiTriShapeDynamicData(std::uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                          TexCoord* textures, std::uint16_t textureSets, std::uint16_t normalSetBits,
                          std::uint16_t triangles, std::uint16_t* triList, std::uint16_t activeVertices,
                          std::uint16_t activeTriangles);
    NiTriShapeDynamicData() = default;

    // Stores the count as given, so the caller keeps it at or below the full vertex count; the
    // same rule holds for triangles below.
    void SetActiveVertexCount(std::uint16_t count) override { m_usActiveVertices = count; }
    std::uint16_t GetActiveVertexCount() const override { return m_usActiveVertices; }
    void SetActiveTriangleCount(std::uint16_t count) override { m_usActiveTriangles = count; }
    std::uint16_t GetActiveTriangleCount() const override { return m_usActiveTriangles; }

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    // Zero by default, so a default-constructed object has nothing active until a stream or the
    // setters supply counts.
    std::uint16_t m_usActiveVertices = 0;
    std::uint16_t m_usActiveTriangles = 0;
};
