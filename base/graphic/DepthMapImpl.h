#pragma once
// The depth map of the post-processing passes. So far its size, its in-use flag and its share of
// device resets; the depth pass comes with the shadow map and depth map.
#include <cstdint>

class DepthMapImpl
{
public:
    DepthMapImpl() = default;
    ~DepthMapImpl();
    DepthMapImpl(const DepthMapImpl&) = delete;
    DepthMapImpl& operator=(const DepthMapImpl&) = delete;

    // Releases and takes the new size; false for an empty size.
    bool Resize(std::uint32_t width, std::uint32_t height);
    void Release();
    bool Exists() const { return m_width != 0 && m_height != 0; }
    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    // It holds no device objects yet: true.
    bool ResetDeviceObjects(bool release);
    bool IsReleased() const { return m_released; }

    bool inUse = false;

private:
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    bool m_released = false;
};

DepthMapImpl* DEPTHMAP();
