#pragma once
// How a texture would like to be stored: pixel layout, mipmaps and alpha. The texture keeps them
// (NiTexture::TexturePrefs names this type) and the renderer picks its formats from them.
#include <cstdint>

struct TexturePrefs
{
    // NiTexture::LPREF_DEFAULT, MPREF_DEFAULT and APREF_DEFAULT.
    std::uint32_t m_uiLayout = 6;
    std::uint32_t m_uiMipmap = 2;
    std::uint32_t m_uiAlpha = 3;
    bool operator==(const TexturePrefs&) const = default;
};
