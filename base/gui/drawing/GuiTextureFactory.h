#pragma once
// What makes GUI textures: the graphics layer's texture class implements it and installs it on
// the GUI texture pool (GuiTextureManager::SetFactory); tests install their own. Every texture
// handed out carries one reference for its taker.
#include "base/gui/core/GuiColor.h"

#include <cstdint>
#include <string>

namespace gui
{
class GuiTexture;

class GuiTextureFactory
{
public:
    virtual ~GuiTextureFactory() = default;
    // A size x size square of one colour; null when it cannot be made.
    virtual GuiTexture* CreateColorTexture(std::uint32_t size, const GuiColor& color) = 0;
    // Null when the file cannot be loaded.
    virtual GuiTexture* LoadTexture(const std::wstring& path) = 0;
    // A texture without pixels, for a texture made elsewhere.
    virtual GuiTexture* CreateTexture() = 0;
};
} // namespace gui
