#pragma once
// Point-particle data: every vertex is one particle with a radius, a size and optionally a
// rotation, and only the first "active" particles exist. The particle code changes the arrays
// every frame, so the renderer repacks them at every draw.
#include "engine/main/geometry/NiGeometryData.h"
#include "engine/main/math/Quaternion.h"

class NiParticlesData : public NiGeometryData
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    // Data saved under the rotating class name always carries rotations.
    static NiObject* CreateRotatingObject();

    NiParticlesData();
    ~NiParticlesData() override;

    bool HasRotations() const { return m_bHasRotations; }
    float* GetRadii() const { return m_pfRadii; }
    float* GetSizes() const { return m_pfSizes; }
    Quaternion* GetRotations() const { return m_pkRotations; }
    // Each frees the old array and adopts the given one (new[] blocks of the vertex count).
    void SetRadii(float* radii);
    void SetSizes(float* sizes);
    void SetRotations(Quaternion* rotations);

    // Never above the vertex count.
    void SetActiveVertexCount(std::uint16_t count) override;
    std::uint16_t GetActiveVertexCount() const override { return m_usActive; }
    void CalculateNormals() override {}
    // The last active particle takes the removed one's place; particle order is not kept.
    // An index outside the active particles changes nothing.
    virtual void DropParticleAt(std::uint16_t index);

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    void FreeParticleArrays();

    bool m_bHasRotations = false;
    float* m_pfRadii = nullptr;
    std::uint16_t m_usActive = 0;
    float* m_pfSizes = nullptr;
    Quaternion* m_pkRotations = nullptr;
};

using NiParticlesDataPtr = NiPointer<NiParticlesData>;
