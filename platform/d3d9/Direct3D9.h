#pragma once
// The Direct3D object: one adapter (the GL renderer), its display modes, format checks and caps.
#include "platform/d3d9/D3D9.h"

#include <atomic>

namespace d3d9
{
class Direct3D9 final : public IDirect3D9
{
public:
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;
    UINT GetAdapterCount() override { return 1; }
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

    static bool IsDisplayFormat(D3DFORMAT format);
    static bool IsBackBufferFormat(D3DFORMAT format);
    // Whether a full-screen mode of this size is listed.
    static bool HasMode(D3DFORMAT format, UINT width, UINT height);

private:
    ~Direct3D9() override = default;
    std::atomic<ULONG> m_refs{1};
};

// Multisampling as GL offers it: explicit types 2-16 up to the probed sample limit, one quality
// level each; the non-maskable type with one quality level per power of two from 2 up to the limit.
// 0 levels: not offered. "None" has one level.
DWORD MultisampleQualityLevels(D3DMULTISAMPLE_TYPE type);
// Samples per pixel of a surface of that type and quality; 0 for none or a type not offered.
UINT SampleCountOf(D3DMULTISAMPLE_TYPE type, DWORD quality);

// The caps of the one device kind this layer offers.
void FillCaps(D3DCAPS9& caps);
} // namespace d3d9
