/*
 * Copies the renderer's shader capabilities into named fields and caps each current version at its
 * maximum.
 */
#include "engine/shaderlibs/NSBHardwareCaps.h"

#include "engine/renderer/NiD3DRendererServices.h"

#include <algorithm>

void NSBHardwareCaps::FillFromRenderer(const NiD3DRendererServices& renderer)
{
    // The ten slots are told apart by position alone, so these indices must follow the order in
    // which the renderer fills them.
    std::uint32_t record[10] = {};
    renderer.DescribeShaderHardware(record);
    m_uiPSVersionMax = record[0];
    m_uiPSVersionMin = record[1];
    m_uiPSVersionCurrent = record[2];
    m_uiVSVersionMax = record[3];
    m_uiVSVersionMin = record[4];
    m_uiVSVersionCurrent = record[5];
    m_uiUserVersionMax = record[6];
    m_uiUserVersionMin = record[7];
    m_uiUserVersionCurrent = record[8];
    m_uiPlatform = record[9];
    m_bSoftwareVPAvailable = !renderer.UsesPureHardwareProcessing();
    LimitCurrentVersions();
}

void NSBHardwareCaps::LimitCurrentVersions()
{
    // A current version of 5 with a maximum of 3 becomes 3; the minimum is not checked.
    m_uiPSVersionCurrent = std::min(m_uiPSVersionCurrent, m_uiPSVersionMax);
    m_uiVSVersionCurrent = std::min(m_uiVSVersionCurrent, m_uiVSVersionMax);
    m_uiUserVersionCurrent = std::min(m_uiUserVersionCurrent, m_uiUserVersionMax);
}
