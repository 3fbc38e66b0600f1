/*
 * Fills and hands out one shared capability record, whose valid flag tells whether the last read
 * or Set succeeded.
 */
#include "base/graphic/utilities/DeviceCapabilities.h"

#include "base/utils/Singleton.h"
#include "platform/d3d9/D3D9.h"

#include <cstring>

DeviceCapabilities* DEVICECAPABILITIES()
{
    return AccessSingleton<DeviceCapabilities>();
}

DeviceCapabilities::DeviceCapabilities()
{
    std::memset(&m_caps, 0, sizeof(m_caps));
}

DeviceCapabilities::~DeviceCapabilities()
{
    ReleaseSingleton(this);
}

bool DeviceCapabilities::Read(IDirect3DDevice9* device)
{
    // A null device or a refused call clears the flag even after an earlier good read.
    m_valid = device && SUCCEEDED(device->GetDeviceCaps(&m_caps));
    return m_valid;
}

void DeviceCapabilities::Set(const D3DCAPS9& caps)
{
    m_caps = caps;
    m_valid = true;
}
