#pragma once
// Every drawable gets a managed vertex buffer of its own, exactly as large as its stream.
#include "engine/renderer/buffers/NiGeometryGroup.h"

class NiUnsharedGeometryGroup : public NiGeometryGroup
{
public:
    explicit NiUnsharedGeometryGroup(std::uint32_t flags = 0) : NiGeometryGroup(flags) {}

    // The buffers belong to the chips, which go with their records.
    void ReleaseBuffers() override {}
    // A new buffer of stride x vertex count bytes in a chip of its own at offset 0; null when
    // the device refuses it.
    NiVBChip* HandOutChip(GeometryBufferRecord* record, std::uint32_t stream) override;
    // Releases the chip's buffer and the chip.
    void TakeBackChip(GeometryBufferRecord* record, std::uint32_t stream) override;
};
