#pragma once
// Reference counting shared by the objects a device creates. Each holds a reference to its
// device; the device in turn only remembers what is bound and is told when an object goes away.
#include "platform/d3d9/D3D9.h"

#include <atomic>

namespace d3d9
{
class Device;

void RetainDevice(Device* device);
void ReleaseDevice(Device* device);
IDirect3DDevice9* DeviceInterface(Device* device);

template <class Interface> class DeviceChild : public Interface
{
public:
    explicit DeviceChild(Device* device) : m_device(device) { RetainDevice(device); }
    ~DeviceChild() override { ReleaseDevice(m_device); }

    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
        {
            delete this;
        }
        return left;
    }
    HRESULT GetDevice(IDirect3DDevice9** device) override
    {
        if (!device)
        {
            return D3DERR_INVALIDCALL;
        }
        *device = DeviceInterface(m_device);
        (*device)->AddRef();
        return D3D_OK;
    }
    Device* OwnerDevice() const { return m_device; }

protected:
    std::atomic<ULONG> m_refs{1};
    Device* m_device;
};
} // namespace d3d9
