#pragma once
// A texture the GUI draws, as its pool sees it: reference counted, named, told of device
// changes, asked whether it matches a lookup key and how much memory it takes. The texture class
// that holds the pixels implements it.
#include <cstdint>
#include <string>

namespace gui
{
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

protected:
    // Only Release ends a texture.
    virtual ~GuiTexture() = default;
};
} // namespace gui
