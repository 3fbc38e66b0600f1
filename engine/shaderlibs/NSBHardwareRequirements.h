#pragma once
// What an implementation needs of the device: shader and user versions, platforms, whether it
// uses the engine's render and light state, its skinning layout and software vertex processing.
#include <cstdint>

class NSBStreamContext;

class NSBHardwareRequirements
{
public:
    // Direct3D version tokens; 0 means none.
    std::uint32_t m_uiPSVersion = 0;
    std::uint32_t m_uiVSVersion = 0;
    std::uint32_t m_uiUserVersion = 0;
    // 1 DX8, 2 DX9, 4 Xbox; 0 any.
    std::uint32_t m_uiPlatformFlags = 0;
    bool m_bUsesNiRenderState = false;
    bool m_bUsesNiLightState = false;
    std::uint32_t m_uiBonesPerPartition = 0;
    // Registers per bone of the bone-matrix constants: 3 or 4.
    std::uint32_t m_uiBoneMatrixRegisters = 0;
    // 1 for matrices declared as "BoneMatrix3"/"BoneMatrix4", 0 for the skin forms.
    std::uint32_t m_uiBoneCalcMethod = 0;
    std::uint32_t m_uiBinormalTangentMethod = 0;
    bool m_bSoftwareVPFallback = false;
    bool m_bSoftwareVPRequired = false;

    bool SaveBinary(NSBStreamContext& context) const;
    bool LoadBinary(NSBStreamContext& context);
};
