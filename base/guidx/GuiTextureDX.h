#pragma once
// The GUI's Direct3D texture: loaded from an image file, a square of one colour, or a texture
// made elsewhere that it shows. It lets go of its device texture before a device reset and makes
// it again by its kind afterwards (a texture made elsewhere comes back only when its owner points
// it at one again). Reference counted: Release ends it with its last reference.
#include "base/gui/drawing/GuiTexture.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gui
{
struct GuiSpriteTransform;
}

class GuiTextureDX : public gui::GuiTexture
{
public:
    enum class Kind
    {
        Empty,
        File,
        Color,
        External
    };

    // Null (logged) when the file cannot be loaded as an image.
    static GuiTextureDX* LoadTexture(const std::wstring& path);
    // A size x size square of a packed ARGB colour; null without a device or for a size of 0.
    static GuiTextureDX* CreateColorTexture(IDirect3DDevice9* device, std::uint32_t size, std::uint32_t colour);
    // A texture that shows nothing until it is pointed at one (SetExternalTexture).
    static GuiTextureDX* CreateTexture();
    // The lookup key of a colour texture of that size and colour.
    static std::wstring ColorKey(std::uint32_t size, std::uint32_t colour);

    // Shows a texture made elsewhere (one more reference of it is held); null shows nothing.
    void SetExternalTexture(IDirect3DTexture9* texture);

    void Release() override;
    void OnDeviceChange(std::int32_t state) override;
    bool AcceptsKey(const std::wstring& key) const override;
    std::uint32_t GetMemorySize() const override;
    void AddReference() override { ++m_references; }
    std::int32_t GetReferenceCount() const override { return m_references; }
    const std::wstring& GetName() const override { return m_name; }

    Kind GetKind() const { return m_kind; }
    bool IsValid() const { return m_texture != nullptr; }
    IDirect3DTexture9* GetD3DTexture() const { return m_texture; }
    const D3DSURFACE_DESC& GetLevelDesc() const { return m_desc; }
    std::uint32_t GetWidth() const override { return m_texture ? m_desc.Width : 0; }
    std::uint32_t GetHeight() const override { return m_texture ? m_desc.Height : 0; }

    // The transform that draws the whole texture over the screen rectangle (x1, y1)-(x2, y2):
    // scale (x2 - x1) / width and (y2 - y1) / height, translation rounded down from x1 + 0.5 and
    // y1 + 0.5, turned by `turn` radians about the rectangle's centre. Identity without a texture.
    void FillSpriteTransform(gui::GuiSpriteTransform& transform, float x1, float y1, float x2, float y2,
                             float turn = 0.0f) const;
    // Whether texel (x, y) has any alpha; false outside the texture or without one.
    bool IsOpaqueAt(std::int32_t x, std::int32_t y) override;
    // Whether any texel is less than fully opaque.
    bool HasTransparentTexels();

private:
    GuiTextureDX(Kind kind, std::wstring name) : m_kind(kind), m_name(std::move(name)) {}
    ~GuiTextureDX() override;

    // Takes over the texture's reference.
    void Adopt(IDirect3DTexture9* texture);
    void DropTexture();
    bool MakeColorTexture();
    // The alpha of every texel of level 0, read once.
    bool ReadAlpha();

    Kind m_kind;
    std::wstring m_name;
    std::int32_t m_references = 1;
    IDirect3DTexture9* m_texture = nullptr;
    D3DSURFACE_DESC m_desc{};
    IDirect3DDevice9* m_device = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_colour = 0;
    std::vector<std::uint8_t> m_alpha;
};
