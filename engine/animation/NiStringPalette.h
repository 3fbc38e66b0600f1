#pragma once
// One buffer of NUL-terminated texts that controller sequences address by byte offset, so equal
// texts are stored once. Offsets come from files too: every lookup checks them against the used
// length and answers null for an offset that does not start a terminated text there.
#include "engine/main/core/NiObject.h"

#include <cstdint>
#include <vector>

class NiStringPalette : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    static constexpr std::int32_t NoText = -1;

    static NiObject* CreateObject();
    // A zero-filled buffer of that many bytes (none for 0), nothing used.
    explicit NiStringPalette(std::uint32_t size = 0);

    std::uint32_t GetAllocatedSize() const { return static_cast<std::uint32_t>(m_kBuffer.size()); }
    std::uint32_t GetUsedLength() const { return m_uiUsed; }
    // The text at the offset; null for NoText or an offset that does not lead to a terminated text
    // within the used length.
    const char* GetText(std::int32_t offset) const;
    // The offset of the first text exactly equal to the given one, or NoText.
    std::int32_t LocateText(const char* text) const;
    // The offset of an equal text, else of the text appended; the buffer doubles past what the
    // text needs when it is full. NoText for null.
    std::int32_t InternText(const char* text);

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    std::vector<char> m_kBuffer;
    std::uint32_t m_uiUsed = 0;
};

using NiStringPalettePtr = NiPointer<NiStringPalette>;
