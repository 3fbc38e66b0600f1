#pragma once
// A skinned mesh cut into pieces that each use few enough bones to be drawn in one hardware pass:
// per piece its bone palette, vertex map, weights and triangles (as a list or as strips).
#include "engine/main/core/NiObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class NiSkinData;
class NiTriBasedGeomData;

class NiSkinPartition : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    class Partition
    {
    public:
        Partition() = default;
        virtual ~Partition() = default;
        Partition(const Partition&) = delete;
        Partition& operator=(const Partition&) = delete;
        Partition(Partition&&) noexcept = default;
        Partition& operator=(Partition&&) noexcept = default;

        // Skin-data bone indices this piece uses.
        std::unique_ptr<std::uint16_t[]> m_pusBones;
        // m_usVertexCount rows of m_usBonesPerVertex weights.
        std::unique_ptr<float[]> m_pfWeights;
        // Piece vertex -> geometry vertex.
        std::unique_ptr<std::uint16_t[]> m_pusVertexMap;
        // Per weight, the index into m_pusBones of its bone; null when weights follow m_pusBones.
        std::unique_ptr<std::uint8_t[]> m_pucBonePalette;
        // Piece-vertex indices: three per triangle, or the strips one after the other.
        std::unique_ptr<std::uint16_t[]> m_pusIndexList;
        std::unique_ptr<std::uint16_t[]> m_pusStripSizes;
        std::uint16_t m_usVertexCount = 0;
        std::uint16_t m_usTriangleCount = 0;
        std::uint16_t m_usBoneCount = 0;
        std::uint16_t m_usStripCount = 0;
        std::uint16_t m_usBonesPerVertex = 0;
        void* m_pkRendererData = nullptr;

        // Strip sizes summed, or three per triangle without strips.
        std::uint32_t GetIndexCount() const;
    };

    static NiObject* CreateObject();
    NiSkinPartition() = default;
    ~NiSkinPartition() override;

    std::uint32_t GetPartitionCount() const { return static_cast<std::uint32_t>(m_kPartitions.size()); }
    Partition* GetPartitions() { return m_kPartitions.data(); }
    const Partition* GetPartitions() const { return m_kPartitions.data(); }
    // Takes the pieces; the old ones are dropped together with the renderer's data for them.
    void SetPartitions(std::vector<Partition>&& partitions);

    // Builds the pieces from the triangles and the skin's weights so that no piece needs more than
    // bonesPerPartition bones and no vertex more than bonesPerVertex weights. False (and no
    // pieces) when the limits cannot be met or the inputs do not fit each other.
    bool MakePartitions(const NiTriBasedGeomData& data, const NiSkinData& skin, std::uint8_t bonesPerPartition,
                        std::uint8_t bonesPerVertex, bool identityPalette);

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;

private:
    void ReleasePartitions();

    std::vector<Partition> m_kPartitions;
};

using NiSkinPartitionPtr = NiPointer<NiSkinPartition>;
