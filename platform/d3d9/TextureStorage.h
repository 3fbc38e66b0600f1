#pragma once
// The GL texture behind a Direct3D texture or render-target surface: created on the drawing
// thread the first time it is needed, deleted through the device so any thread may drop it.
#include "platform/d3d9/Formats.h"

namespace d3d9
{
class Device;

class TextureStorage
{
public:
    TextureStorage(Device* device, const FormatInfo& format, bool cube, UINT width, UINT height, UINT levels);
    ~TextureStorage();
    TextureStorage(const TextureStorage&) = delete;
    TextureStorage& operator=(const TextureStorage&) = delete;

    // GL thread: the texture name, creating the texture with all its levels when missing.
    unsigned Acquire();
    unsigned Name() const { return m_name; }
    unsigned Target() const;
    // Face target for uploads and attachments (face 0 for 2D textures).
    unsigned FaceTarget(UINT face) const;
    // Forgets the GL texture (queued for deletion); the next Acquire makes a new one.
    void Drop();
    UINT Levels() const { return m_levels; }
    bool IsCube() const { return m_cube; }
    const FormatInfo& Format() const { return m_format; }

private:
    Device* m_device;
    const FormatInfo& m_format;
    bool m_cube;
    UINT m_width;
    UINT m_height;
    UINT m_levels;
    unsigned m_name = 0;
};
} // namespace d3d9
