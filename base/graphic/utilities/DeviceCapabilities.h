#pragma once
// The process-wide record of the device's capabilities: read when the graphic system takes the
// device and again after every device reset, invalid while the device is being reset. Texture
// filtering and the mirror water's scissor test follow it.
#include "platform/d3d9/D3D9Types.h"

class IDirect3DDevice9;

class DeviceCapabilities
{
public:
    DeviceCapabilities();
    ~DeviceCapabilities();
    DeviceCapabilities(const DeviceCapabilities&) = delete;
    DeviceCapabilities& operator=(const DeviceCapabilities&) = delete;

    // Reads the device's capabilities; false (and invalid) without a device or when it refuses.
    bool Read(IDirect3DDevice9* device);
    void Invalidate() { m_valid = false; }
    bool IsValid() const { return m_valid; }
    const D3DCAPS9& Get() const { return m_caps; }
    // For tests of the callers: the record as given, valid.
    void Set(const D3DCAPS9& caps);

private:
    D3DCAPS9 m_caps;
    bool m_valid = false;
};

DeviceCapabilities* DEVICECAPABILITIES();
