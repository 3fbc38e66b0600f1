#pragma once
// A Direct3D object that describes adapters as a test says, for the engine's adapter
// enumeration: descriptions, display modes, whether the hardware device is valid, renders in a
// window or has display formats at all, its caps' device type, the multisample counts and
// non-maskable quality levels. It makes no devices.
#include "engine/renderer/NiDX9AdapterList.h"
#include "platform/d3d9/D3D9.h"

#include <memory>
#include <string>
#include <vector>

struct StubAdapter
{
    std::string description = "Stub adapter";
    // Width, height, format; refresh rates are 60.
    std::vector<D3DDISPLAYMODE> modes;
    bool valid = true;
    bool rendersWindowed = true;
    // False: the device takes no display format (its description has no format entries).
    bool takesFormats = true;
    D3DDEVTYPE capsDeviceType = D3DDEVTYPE_HAL;
    std::vector<D3DMULTISAMPLE_TYPE> sampleCounts;
    DWORD nonmaskableLevels = 0;
};

class StubDirect3D : public IDirect3D9
{
public:
    explicit StubDirect3D(std::vector<StubAdapter> adapters) : m_adapters(std::move(adapters)) {}
    ~StubDirect3D() override = default;

    // The engine's enumeration of the adapters, over 32- and 16-bit display formats.
    std::unique_ptr<NiDX9AdapterList> Enumerate();

    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    UINT GetAdapterCount() override { return static_cast<UINT>(m_adapters.size()); }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat,
                                   D3DFORMAT depthStencilFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override;

private:
    const StubAdapter* At(UINT adapter) const { return adapter < m_adapters.size() ? &m_adapters[adapter] : nullptr; }
    std::vector<D3DDISPLAYMODE> ModesOf(UINT adapter, D3DFORMAT format) const;

    std::vector<StubAdapter> m_adapters;
};

D3DDISPLAYMODE StubMode(UINT width, UINT height, D3DFORMAT format);
