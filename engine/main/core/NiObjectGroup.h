#pragma once
// One block of memory shared by the data arrays of several objects loaded from one scene file.
#include <cstdint>
#include <memory>

class NiObjectGroup
{
public:
    explicit NiObjectGroup(std::uint32_t size) : m_uiSize(size) {}

    std::uint32_t GetSize() const { return m_uiSize; }
    void SetSize(std::uint32_t size) { m_uiSize = size; }
    std::uint32_t GetObjectCount() const { return m_uiObjectCount; }

    // Carves bytes for one object's arrays; null when the block cannot hold them. The block is
    // allocated at the first request, so a size read from a damaged file costs nothing until
    // some object actually asks for room in it.
    void* Allocate(std::uint32_t bytes);

private:
    std::uint32_t m_uiSize;
    std::unique_ptr<std::uint8_t[]> m_pucBuffer;
    std::uint32_t m_uiUsed = 0;
    std::uint32_t m_uiObjectCount = 0;
};
