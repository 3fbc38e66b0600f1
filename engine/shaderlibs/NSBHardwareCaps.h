#pragma once
// What the device offers, as implementations are tested against it: the shader and user versions
// (maximum, minimum, current), the platform and whether vertices can be processed in software.
#include <cstdint>

class NiD3DRendererServices;

class NSBHardwareCaps
{
public:
    // From the renderer; each current version is lowered to its maximum when larger.
    void FillFromRenderer(const NiD3DRendererServices& renderer);
    void LimitCurrentVersions();

    std::uint32_t m_uiPSVersionMax = 0;
    std::uint32_t m_uiPSVersionMin = 0;
    std::uint32_t m_uiPSVersionCurrent = 0;
    std::uint32_t m_uiVSVersionMax = 0;
    std::uint32_t m_uiVSVersionMin = 0;
    std::uint32_t m_uiVSVersionCurrent = 0;
    std::uint32_t m_uiUserVersionMax = 0;
    std::uint32_t m_uiUserVersionMin = 0;
    std::uint32_t m_uiUserVersionCurrent = 0;
    std::uint32_t m_uiPlatform = 0;
    bool m_bSoftwareVPAvailable = false;
};
