/*
 * Holds the colours together with a change counter and an optional object owned on behalf of a
 * renderer. Code that edits entries in place calls MarkChanged itself, as the accessors do not
 * count changes.
 */
#pragma once
// Colour table of palettised images: entries of red, green, blue and alpha bytes. Every live
// palette stands in one process-wide list.
#include "engine/main/core/NiObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class NiPalette : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    // Streams copy entries as raw memory, so this must stay four bytes in the order r, g, b, a.
    struct Entry
    {
        std::uint8_t r = 0;
        std::uint8_t g = 0;
        std::uint8_t b = 0;
        std::uint8_t a = 0;
        bool operator==(const Entry&) const = default;
    };
    struct RendererData
    {
        // Virtual because the palette deletes derived objects through this base.
        virtual ~RendererData() = default;
    };

    static NiObject* CreateObject();
    NiPalette();
    // Copies count entries, so the caller's array may go away afterwards.
    NiPalette(bool hasAlpha, std::uint32_t count, const Entry* entries);
    NiPalette(const NiPalette& other);
    // Assignment would also concern the list links; CopyFrom replaces the contents and leaves them
    // alone.
    NiPalette& operator=(const NiPalette&) = delete;
    ~NiPalette() override;

    void CopyFrom(const NiPalette& other);
    bool GetHasAlpha() const { return m_bHasAlpha; }
    void SetHasAlpha(bool alpha) { m_bHasAlpha = alpha; }
    std::uint32_t GetEntryCount() const { return static_cast<std::uint32_t>(m_kEntries.size()); }
    // The pointer goes stale once CopyFrom or ReadFromStream replaces the entries.
    Entry* GetEntries() { return m_kEntries.data(); }
    const Entry* GetEntries() const { return m_kEntries.data(); }
    std::uint32_t GetRevision() const { return m_uiRevision; }
    void MarkChanged() { ++m_uiRevision; }
    // Takes ownership and destroys the data held before.
    void SetRendererData(std::unique_ptr<RendererData> data) { m_pkRendererData = std::move(data); }
    RendererData* GetRendererData() const { return m_pkRendererData.get(); }

    // Live palettes, newest first.
    static std::uint32_t CountLivePalettes();

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    void LinkIn();

    bool m_bHasAlpha = false;
    std::uint32_t m_uiRevision = 1;
    std::vector<Entry> m_kEntries;
    std::unique_ptr<RendererData> m_pkRendererData;
    // Read and changed under the list lock.
    NiPalette* m_pkNext = nullptr;
    NiPalette* m_pkPrev = nullptr;
};

using NiPalettePtr = NiPointer<NiPalette>;
