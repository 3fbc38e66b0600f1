/*
 * Sets up the switches of the water reflection from the device's capabilities and the graphic
 * settings. Initialize assigns the flags afresh before adding the option bit, so a repeated call
 * keeps no old bits.
 */
#include "base/graphic/MirrorWater.h"

#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/graphic/DeviceCapabilities.h"
#include "base/utils/Singleton.h"

MirrorWater* MIRRORWATER()
{
    return AccessSingleton<MirrorWater>();
}

MirrorWater::~MirrorWater()
{
    ReleaseSingleton(this);
}

bool MirrorWater::Initialize(std::uint32_t textureSize)
{
    m_textureSize = textureSize;
    const DeviceCapabilities* capabilities = DEVICECAPABILITIES();
    if (!capabilities->IsValid())
    {
        flags = kCapabilitiesUnknown;
    }
    else
    {
        flags = (capabilities->Get().RasterCaps & D3DPRASTERCAPS_SCISSORTEST) != 0 ? kScissorSupported : 0;
    }
    const DataObjectRef settings(L"graphicsettings", L".");
    // Support and option are separate bits: a capable device with the option on ends at 0x21,
    // unknown capabilities with it at 0x28.
    if (!settings || Config::GetBool("mirrorscissortest", settings, nullptr, true))
    {
        flags |= kScissorOption;
    }
    if (settings)
    {
        const std::uint32_t interval = Config::GetULong("mirrorupdateinterval", settings, nullptr, updateInterval);
        // Limits the interval to 1 to 5: 0 becomes 1, 3 stays, 9 becomes 5.
        updateInterval = interval > 4 ? 5 : (interval == 0 ? 1 : interval);
    }
    m_initialized = true;
    return true;
}

void MirrorWater::Release()
{
    active = false;
    m_initialized = false;
}
