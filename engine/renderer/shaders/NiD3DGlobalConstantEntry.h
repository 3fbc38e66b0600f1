#pragma once
// One global shader constant: a named value of a shader attribute type that the program writes
// once per frame and shaders read. Its buffer only grows.
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"

#include <cstdint>
#include <memory>
#include <string>

class NiD3DGlobalConstantEntry : public NiRefObject
{
public:
    NiD3DGlobalConstantEntry(const char* name, std::uint32_t attributeType, std::uint32_t size, const void* data);

    // Grows the buffer to `size` bytes when smaller, makes sure it exists, and copies the data in
    // when there is some.
    void StoreValue(std::uint32_t size, const void* data);

    const std::string& GetName() const { return m_kName; }
    std::uint32_t GetAttributeType() const { return m_uiAttributeType; }
    std::uint32_t GetBufferSize() const { return m_uiBufferSize; }
    const void* GetData() const { return m_pucBuffer.get(); }

private:
    std::string m_kName;
    std::uint32_t m_uiAttributeType;
    std::uint32_t m_uiBufferSize = 0;
    std::unique_ptr<std::uint8_t[]> m_pucBuffer;
};

using NiD3DGlobalConstantEntryPtr = NiPointer<NiD3DGlobalConstantEntry>;
