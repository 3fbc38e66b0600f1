#pragma once
// Static drawables of one vertex format share 64 KB managed vertex buffers: one set per format
// key, chips cut from its blocks.
#include "engine/renderer/buffers/NiGeometryGroup.h"
#include "engine/renderer/buffers/NiVBSet.h"

#include <memory>
#include <unordered_map>

class NiStaticGeometryGroup : public NiGeometryGroup
{
public:
    explicit NiStaticGeometryGroup(std::uint32_t flags = 0) : NiGeometryGroup(flags) {}
    ~NiStaticGeometryGroup() override;

    // Destroys every set: their blocks release their buffers.
    void ReleaseBuffers() override;
    // The key is the record's FVF code, or its stride with bit 31 when it has none (bit 30 too
    // for software vertex processing). Each stream of a multi-stream record starts a block of
    // its own. Sets the record's base vertex index.
    NiVBChip* HandOutChip(GeometryBufferRecord* record, std::uint32_t stream) override;
    void TakeBackChip(GeometryBufferRecord* record, std::uint32_t stream) override;

    // The set of a key, or null.
    NiVBSet* FindSet(std::uint32_t key) const;
    std::uint32_t GetSetCount() const { return static_cast<std::uint32_t>(m_kSets.size()); }

private:
    std::unordered_map<std::uint32_t, std::unique_ptr<NiVBSet>> m_kSets;
};
