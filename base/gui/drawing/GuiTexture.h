#pragma once
// A texture the GUI draws, as its pool sees it: reference counted, named, told of device
// changes, asked whether it matches a lookup key and how much memory it takes. The texture class
// that holds the pixels implements it.
#include <cstdint>
#include <string>

namespace gui
{
struct GuiSpriteTransform;

// The device-change states the pool passes on (GuiTextureManager::NotifyDevice): before the
// device is reset textures let go of their device memory, after it they make it again.
constexpr std::int32_t kGuiDeviceLost = 0;
constexpr std::int32_t kGuiDeviceReset = 1;

class GuiTexture
{
public:
    GuiTexture() = default;
    GuiTexture(const GuiTexture&) = delete;
    GuiTexture& operator=(const GuiTexture&) = delete;

    // The pool's operations, in this order.

    // Releases one reference; the texture destroys itself when none is left.
    virtual void Release() = 0;
    // A device-change state (lost, reset ...) for the textures that hold device memory.
    virtual void OnDeviceChange(std::int32_t state) = 0;
    virtual bool AcceptsKey(const std::wstring& key) const = 0;
    virtual std::uint32_t GetMemorySize() const = 0;

    virtual void AddReference() = 0;
    virtual std::int32_t GetReferenceCount() const = 0;
    virtual const std::wstring& GetName() const = 0;

    // Size in texels (0 without pixels).
    virtual std::uint32_t GetWidth() const = 0;
    virtual std::uint32_t GetHeight() const = 0;
    // Whether the texel has any alpha; false outside the texture or without pixels.
    virtual bool IsOpaqueAt(std::int32_t x, std::int32_t y) = 0;
    // The quad that puts texelWidth x texelHeight texels (the whole texture when either is 0 or
    // less) over the screen rectangle: scale to the rectangle, translation rounded from left + 0.5
    // and top + 0.5. Identity without a size to scale from.
    virtual void BuildQuad(GuiSpriteTransform& quad, float left, float top, float right, float bottom,
                           std::int32_t texelWidth, std::int32_t texelHeight) const;

protected:
    // Only Release ends a texture.
    virtual ~GuiTexture() = default;
};
} // namespace gui
