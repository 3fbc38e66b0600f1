#pragma once
// The shadow map. So far its support test, its size, its run switch and its share of device
// resets; the light-camera fit and the shadow pass come with the shadow map.
#include <cstdint>

class ShadowMapping
{
public:
    ShadowMapping() = default;
    ~ShadowMapping();
    ShadowMapping(const ShadowMapping&) = delete;
    ShadowMapping& operator=(const ShadowMapping&) = delete;

    // Without a shadow pass nothing can fail to run: supported.
    bool IsSupported() const { return true; }
    // Takes the map's size (pixels per side); false for 0.
    bool Initialize(std::uint32_t size);
    void Release();
    bool IsInitialized() const { return m_size != 0; }
    std::uint32_t GetSize() const { return m_size; }
    // It holds no device objects yet: true.
    bool ResetDeviceObjects(bool release);
    bool IsReleased() const { return m_released; }

    // The map is drawn (shadows or volume light on).
    bool run = false;
    bool active = false;
    // The map is drawn anew every n-th frame.
    std::uint32_t updateInterval = 1;

private:
    std::uint32_t m_size = 0;
    bool m_released = false;
};

ShadowMapping* SHADOWMAPPING();
