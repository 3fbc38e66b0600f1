#pragma once
// Rectangles of one texture copied to the screen one texel per pixel, each tinted by a colour.
// The renderer rebuilds its buffers by the revision flags and clears them.
#include "engine/main/core/NiObject.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/textures/NiTexture.h"

#include <cstdint>
#include <vector>

class NiRenderer;

class NiScreenTexture : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    enum : std::uint16_t
    {
        REVISION_RECTANGLE_COUNT = 0x0100,
        REVISION_EVERYTHING = 0xFFFF
    };

    // Pixels (left, top) to (left + width, top + height) show the texels from (texture left,
    // texture top) on, multiplied by the colour.
    struct ScreenRect
    {
        std::int16_t m_sPixTop = 0;
        std::int16_t m_sPixLeft = 0;
        std::uint16_t m_usPixWidth = 0;
        std::uint16_t m_usPixHeight = 0;
        std::uint16_t m_usTexTop = 0;
        std::uint16_t m_usTexLeft = 0;
        NiColorA m_kColor;
        bool operator==(const ScreenRect& other) const;
    };

    static NiObject* CreateObject();
    NiScreenTexture();
    explicit NiScreenTexture(NiTexture* texture);
    ~NiScreenTexture() override;

    NiTexture* GetTexture() const { return m_spTexture; }
    void SetTexture(NiTexture* texture) { m_spTexture = texture; }

    // Returns the new rectangle's index.
    std::uint32_t AddScreenRect(std::int16_t top, std::int16_t left, std::uint16_t width, std::uint16_t height,
                                std::uint16_t texTop, std::uint16_t texLeft, const NiColorA& color);
    void RemoveAllScreenRects();
    std::uint32_t GetScreenRectCount() const { return static_cast<std::uint32_t>(m_kScreenRects.size()); }
    const ScreenRect& GetScreenRect(std::uint32_t index) const { return m_kScreenRects[index]; }
    // For changes that keep the count; mark them with MarkChanged.
    ScreenRect& ScreenRectForWrite(std::uint32_t index) { return m_kScreenRects[index]; }

    std::uint16_t GetRevisionFlags() const { return m_usRevisionFlags; }
    void MarkChanged(std::uint16_t flags) { m_usRevisionFlags |= flags; }
    void ClearRevisionFlags() { m_usRevisionFlags = 0; }
    // The renderer's own data; it makes and frees it.
    void* GetRendererData() const { return m_pvRendererData; }
    void SetRendererData(void* data) { m_pvRendererData = data; }

    virtual void Draw(NiRenderer* renderer);

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;

private:
    void AppendRect(const ScreenRect& rect);

    std::vector<ScreenRect> m_kScreenRects;
    NiTexturePtr m_spTexture;
    std::uint16_t m_usRevisionFlags = 0;
    void* m_pvRendererData = nullptr;
};

using NiScreenTexturePtr = NiPointer<NiScreenTexture>;
