#pragma once
// The shadow map. So far its support test, its size, its run switch and its share of device
// resets; the light-camera fit and the shadow pass come with the shadow map.
#include "engine/main/core/NiPointer.h"
#include "engine/main/textures/NiTexture.h"

#include <cstdint>

class NiCamera;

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
    // The light's view-projection (row vectors, as the shaders read it) and the camera it was
    // fitted with; none until the shadow pass runs.
    float lightViewProjection[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    NiCamera* lightCamera = nullptr;
    // Bound to graphics that take no shadow; null until the shadow pass makes one.
    NiPointer<NiTexture> defaultTexture;
    // The map the shadow pass draws (the water samples it); null until the shadow pass makes one.
    NiPointer<NiTexture> mapTexture;
    NiTexture* GetTexture() const { return mapTexture; }

private:
    std::uint32_t m_size = 0;
    bool m_released = false;
};

ShadowMapping* SHADOWMAPPING();
