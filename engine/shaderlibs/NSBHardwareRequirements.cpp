/*
 * Writes and reads the requirements record as a fixed run of fields without names or tags, so both
 * methods must list them in the same order and under the same version check.
 */
#include "engine/shaderlibs/NSBHardwareRequirements.h"

#include "engine/shaderlibs/NSBStreamContext.h"

bool NSBHardwareRequirements::SaveBinary(NSBStreamContext& context) const
{
    if (!context.WriteU32(m_uiPSVersion) || !context.WriteU32(m_uiVSVersion) || !context.WriteU32(m_uiUserVersion) ||
        !context.WriteU32(m_uiPlatformFlags) || !context.WriteBool(m_bUsesNiRenderState) ||
        !context.WriteBool(m_bUsesNiLightState) || !context.WriteU32(m_uiBonesPerPartition) ||
        !context.WriteU32(m_uiBoneMatrixRegisters) || !context.WriteU32(m_uiBoneCalcMethod) ||
        !context.WriteU32(m_uiBinormalTangentMethod))
    {
        return false;
    }
    // The two software processing flags exist from version 17 on; for an older version they are
    // left out and the save still succeeds.
    return !context.Has(kNSBVersion17) ||
           (context.WriteBool(m_bSoftwareVPFallback) && context.WriteBool(m_bSoftwareVPRequired));
}

bool NSBHardwareRequirements::LoadBinary(NSBStreamContext& context)
{
    constexpr const char* what = "a requirements record";
    // Values go straight into the members, so a failed load leaves the earlier fields already
    // replaced.
    if (!context.ReadU32(m_uiPSVersion, what) || !context.ReadU32(m_uiVSVersion, what) ||
        !context.ReadU32(m_uiUserVersion, what) || !context.ReadU32(m_uiPlatformFlags, what) ||
        !context.ReadBool(m_bUsesNiRenderState, what) || !context.ReadBool(m_bUsesNiLightState, what) ||
        !context.ReadU32(m_uiBonesPerPartition, what) || !context.ReadU32(m_uiBoneMatrixRegisters, what) ||
        !context.ReadU32(m_uiBoneCalcMethod, what) || !context.ReadU32(m_uiBinormalTangentMethod, what))
    {
        return false;
    }
    // An older file leaves both flags as they were, which is false in a fresh object.
    return !context.Has(kNSBVersion17) ||
           (context.ReadBool(m_bSoftwareVPFallback, what) && context.ReadBool(m_bSoftwareVPRequired, what));
}
