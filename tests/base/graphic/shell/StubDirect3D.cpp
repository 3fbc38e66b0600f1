/*
 * Answers Direct3D 9 adapter queries from a list of described adapters, so that enumeration can be
 * tested without graphics hardware. Enumerate() hands this object to the engine's list builder,
 * which gets its answers from the query methods. Those that depend on an adapter look it up
 * through At(), where an index past the end gives null and so an error code or an empty result.
 * The queries leave the descriptions unchanged, so repeated calls agree.
 */
#include "StubDirect3D.h"

#include <algorithm>
#include <cstdio>

D3DDISPLAYMODE StubMode(UINT width, UINT height, D3DFORMAT format)
{
    return D3DDISPLAYMODE{width, height, 60, format};
}

std::unique_ptr<NiDX9AdapterList> StubDirect3D::Enumerate()
{
    return NiDX9AdapterList::Build(this, {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5});
}

HRESULT StubDirect3D::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier)
{
    const StubAdapter* stub = At(adapter);
    if (!stub || !identifier)
    {
        return D3DERR_INVALIDCALL;
    }
    *identifier = D3DADAPTER_IDENTIFIER9{};
    // The description is cut to the field's size and stays terminated. Passing it through "%s"
    // keeps a percent sign in it from being read as a format.
    std::snprintf(identifier->Description, sizeof(identifier->Description), "%s", stub->description.c_str());
    return D3D_OK;
}

// Filters by format and keeps the order; an unknown adapter gives an empty list. The count and the
// lookup by index both use it, so their indices match: with modes of formats A, B, A, asking for A
// counts 2, and index 1 is the third entry.
std::vector<D3DDISPLAYMODE> StubDirect3D::ModesOf(UINT adapter, D3DFORMAT format) const
{
    std::vector<D3DDISPLAYMODE> modes;
    if (const StubAdapter* stub = At(adapter))
    {
        std::copy_if(stub->modes.begin(), stub->modes.end(), std::back_inserter(modes),
                     [format](const D3DDISPLAYMODE& mode) { return mode.Format == format; });
    }
    return modes;
}

UINT StubDirect3D::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    return static_cast<UINT>(ModesOf(adapter, format).size());
}

HRESULT StubDirect3D::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode)
{
    const std::vector<D3DDISPLAYMODE> modes = ModesOf(adapter, format);
    if (mode >= modes.size() || !displayMode)
    {
        return D3DERR_INVALIDCALL;
    }
    *displayMode = modes[mode];
    return D3D_OK;
}

HRESULT StubDirect3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    if (!At(adapter) || !mode)
    {
        return D3DERR_INVALIDCALL;
    }
    *mode = StubMode(1024, 768, D3DFMT_X8R8G8B8);
    return D3D_OK;
}

HRESULT StubDirect3D::CheckDeviceType(UINT adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, BOOL windowed)
{
    const StubAdapter* stub = At(adapter);
    // An adapter that takes no formats is refused both windowed and full screen; one that cannot
    // render in a window is refused only when windowed is asked for.
    if (!stub || !stub->takesFormats || (windowed && !stub->rendersWindowed))
    {
        return D3DERR_NOTAVAILABLE;
    }
    return D3D_OK;
}

HRESULT StubDirect3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT adapterFormat, DWORD usage, D3DRESOURCETYPE,
                                        D3DFORMAT checkFormat)
{
    if (!At(adapter))
    {
        return D3DERR_INVALIDCALL;
    }
    // A render target must have exactly the adapter's format. Any other usage value is answered as
    // a depth format question, where only D16 and D24X8 pass.
    if (usage == D3DUSAGE_RENDERTARGET)
    {
        return checkFormat == adapterFormat ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    return checkFormat == D3DFMT_D16 || checkFormat == D3DFMT_D24X8 ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT StubDirect3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE, D3DFORMAT, BOOL,
                                                 D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels)
{
    const StubAdapter* stub = At(adapter);
    if (!stub)
    {
        return D3DERR_INVALIDCALL;
    }
    // The non-maskable type passes when the adapter has levels for it, a plain sample count when
    // it is listed. With 4 levels the first reports 4; a listed count reports 1.
    const bool nonmaskable = multiSample == D3DMULTISAMPLE_NONMASKABLE && stub->nonmaskableLevels > 0;
    const bool counted =
        std::find(stub->sampleCounts.begin(), stub->sampleCounts.end(), multiSample) != stub->sampleCounts.end();
    if (!nonmaskable && !counted)
    {
        return D3DERR_NOTAVAILABLE;
    }
    if (qualityLevels)
    {
        *qualityLevels = nonmaskable ? stub->nonmaskableLevels : 1;
    }
    return D3D_OK;
}

HRESULT StubDirect3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT)
{
    return At(adapter) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT StubDirect3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
    const StubAdapter* stub = At(adapter);
    // Only the hardware query describes a device: the dialog reads no other.
    if (!stub || !stub->valid || type != D3DDEVTYPE_HAL || !caps)
    {
        return D3DERR_NOTAVAILABLE;
    }
    *caps = D3DCAPS9{};
    // This is the adapter's own setting, so it can differ from the hardware type that was asked
    // for. Caps not set here stay zero.
    caps->DeviceType = stub->capsDeviceType;
    caps->AdapterOrdinal = adapter;
    return D3D_OK;
}

HRESULT StubDirect3D::CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*, IDirect3DDevice9** device)
{
    // Clears the caller's pointer so that the refusal does not leave an old value in it.
    if (device)
    {
        *device = nullptr;
    }
    return D3DERR_NOTAVAILABLE;
}
