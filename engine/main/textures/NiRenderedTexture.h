#pragma once
// A texture the renderer draws into.
#include "engine/main/textures/NiTexture.h"

class NiRenderer;

class NiRenderedTexture : public NiTexture
{
    NI_DECLARE_TYPE_RECORD

public:
    // Null for a missing renderer, a side that is 0 or not a power of two, or when the renderer
    // cannot make the target.
    static NiRenderedTexture* CreateForRenderer(std::uint32_t width, std::uint32_t height, NiRenderer* renderer,
                                                const TexturePrefs& prefs = TexturePrefs());

    ~NiRenderedTexture() override { LeaveTextureList(); }

    std::uint32_t GetWidth() const override { return m_uiWidth; }
    std::uint32_t GetHeight() const override { return m_uiHeight; }

protected:
    NiRenderedTexture(std::uint32_t width, std::uint32_t height) : m_uiWidth(width), m_uiHeight(height) {}

private:
    std::uint32_t m_uiWidth;
    std::uint32_t m_uiHeight;
};
