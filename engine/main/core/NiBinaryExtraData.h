/*
 * Holds a byte array whose length is the vector's own size, so no separate count can drift from
 * it. An object starts empty and is filled by ReadFromStream or SetValue, or is built from given
 * bytes.
 */
#pragma once
// Extra data holding raw bytes.
#include "engine/main/core/NiExtraData.h"

#include <cstdint>
#include <vector>

class NiBinaryExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiBinaryExtraData() = default;
    NiBinaryExtraData(std::uint32_t size, std::vector<std::uint8_t> bytes);

    std::uint32_t GetSize() const { return static_cast<std::uint32_t>(m_kBytes.size()); }
    // Gives null for an empty array; the pointer holds only until the bytes are next replaced.
    const std::uint8_t* GetValue() const { return m_kBytes.empty() ? nullptr : m_kBytes.data(); }
    void SetValue(std::vector<std::uint8_t> bytes) { m_kBytes = std::move(bytes); }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    std::vector<std::uint8_t> m_kBytes;
};
