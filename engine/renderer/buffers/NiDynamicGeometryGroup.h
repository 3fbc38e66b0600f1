#pragma once
// Volatile drawables stream through dynamic vertex buffers, one per format key, written with
// no-overwrite locks until full and discarded then; multi-stream data rotates through a row of
// sets of its own. The group owns its chips: a record only points at the chip of its last
// hand-out, which is valid until the next hand-out of the same key.
#include "engine/renderer/buffers/NiGeometryGroup.h"
#include "engine/renderer/buffers/NiVBChip.h"
#include "engine/renderer/buffers/NiVBDynamicSet.h"

#include <memory>
#include <unordered_map>
#include <vector>

class NiDynamicGeometryGroup : public NiGeometryGroup
{
public:
    explicit NiDynamicGeometryGroup(std::uint32_t flags = 0) : NiGeometryGroup(flags) {}
    ~NiDynamicGeometryGroup() override;

    // Lets go of every buffer (before a device reset); the next hand-outs make new ones.
    void ReleaseBuffers() override;
    // Adding also makes a geometry's data volatile with every change bit set, and sets every
    // change bit of a screen texture or polygon.
    void AttachScreenTexture(NiScreenTexture* texture, std::uint32_t flags) override;
    void AttachScreenPolygon(NiScreenPolygon* polygon, std::uint32_t flags) override;
    void AttachGeometry(NiGeometryData* data, NiSkinInstance* skin, NiSkinPartition::Partition* partition,
                        std::uint32_t flags) override;
    NiVBChip* HandOutChip(GeometryBufferRecord* record, std::uint32_t stream) override;
    // Only clears the record's pointer: the chip stays the group's.
    void TakeBackChip(GeometryBufferRecord* record, std::uint32_t stream) override;
    bool IsStreaming() const override { return true; }

    // The set of a key, or null.
    NiVBDynamicSet* FindSet(std::uint32_t key) const;
    std::uint32_t GetRotationSize() const { return static_cast<std::uint32_t>(m_kRotationSets.size()); }
    std::uint32_t GetRotationIndex() const { return m_uiRotationIndex; }

protected:
    void RemoveRecord(GeometryBufferRecord* record) override;

private:
    std::unordered_map<std::uint32_t, std::unique_ptr<NiVBDynamicSet>> m_kSets;
    std::unordered_map<std::uint32_t, std::unique_ptr<NiVBChip>> m_kChips;
    std::vector<std::unique_ptr<NiVBDynamicSet>> m_kRotationSets;
    std::vector<std::unique_ptr<NiVBChip>> m_kRotationChips;
    std::uint32_t m_uiRotationIndex = 0;
};
