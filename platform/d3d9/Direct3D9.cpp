/*
 * Answers which display modes, formats, sample counts and capabilities the single adapter offers,
 * and creates devices on it. Adapter 0 with the HAL device type is the only combination accepted.
 * Mode queries go through one lookup, which reads either a built-in table or a process-wide list
 * that SetAdapterModes replaces without a lock. Format queries start from the shared format table,
 * and configurable refusals can narrow their answers and device creation. A caller starts at
 * Direct3DCreate9, asks its questions, then calls CreateDevice.
 */
#include "platform/d3d9/Direct3D9.h"

#include "platform/d3d9/D3D9Hooks.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Formats.h"
#include "platform/d3d9/GLContext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace d3d9
{
namespace
{
struct ModeSize
{
    UINT width;
    UINT height;
};
// The order here is the order of enumeration, and each size is offered for each display format at
// the one refresh rate.
constexpr ModeSize kModes[] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}, {1920, 1080}};
constexpr UINT kModeCount = sizeof(kModes) / sizeof(kModes[0]);
constexpr UINT kRefreshRate = 60;
constexpr D3DFORMAT kDesktopFormat = D3DFMT_X8R8G8B8;

bool ValidDevice(UINT adapter, D3DDEVTYPE type)
{
    return adapter == 0 && type == D3DDEVTYPE_HAL;
}

// The modes a test put in place of the built-in ones; empty while the built-in ones hold.
std::vector<D3DDISPLAYMODE>& ReplacedModes()
{
    // Built on first use, so it is ready even for a call made during static initialisation.
    // Callers get a reference, which SetAdapterModes assigns through.
    static std::vector<D3DDISPLAYMODE> modes;
    return modes;
}

// The mode at an index of a format's list, false past its end.
bool ModeOfFormat(D3DFORMAT format, UINT index, D3DDISPLAYMODE& out)
{
    const std::vector<D3DDISPLAYMODE>& replaced = ReplacedModes();
    if (replaced.empty())
    {
        if (index >= kModeCount)
        {
            return false;
        }
        out = {kModes[index].width, kModes[index].height, kRefreshRate, format};
        return true;
    }
    for (const D3DDISPLAYMODE& mode : replaced)
    {
        // An entry with D3DFMT_UNKNOWN counts for whichever format is asked about, and is then
        // reported with that format.
        if (mode.Format != D3DFMT_UNKNOWN && mode.Format != format)
        {
            continue;
        }
        // Only matching entries use up the index. With X8R8G8B8, R5G6B5 and UNKNOWN in the list,
        // index 1 of R5G6B5 skips the first, counts down on the second and returns the third.
        if (index-- == 0)
        {
            out = {mode.Width, mode.Height, mode.RefreshRate, format};
            return true;
        }
    }
    return false;
}

UINT ModeCountOfFormat(D3DFORMAT format)
{
    UINT count = 0;
    D3DDISPLAYMODE mode;
    // The count doubles as the next index to try, so the first failing index is the number of
    // modes. This keeps the total in step with ModeOfFormat for both lists.
    while (ModeOfFormat(format, count, mode))
    {
        ++count;
    }
    return count;
}
} // namespace

// Passing an empty list brings the built-in modes back.
void SetAdapterModes(const std::vector<D3DDISPLAYMODE>& modes)
{
    ReplacedModes() = modes;
}

ULONG Direct3D9::Release()
{
    // The new count is kept in a local because the members are gone after the delete.
    const ULONG left = --m_refs;
    if (left == 0)
    {
        delete this;
    }
    return left;
}

bool Direct3D9::IsDisplayFormat(D3DFORMAT format)
{
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5;
}

// Back buffers may also use the alpha counterparts of two display formats, which cannot be display
// modes themselves.
bool Direct3D9::IsBackBufferFormat(D3DFORMAT format)
{
    return IsDisplayFormat(format) || format == D3DFMT_A8R8G8B8 || format == D3DFMT_A1R5G5B5;
}

// Width and height must match exactly; the refresh rate is not compared.
bool Direct3D9::HasMode(D3DFORMAT format, UINT width, UINT height)
{
    if (!IsDisplayFormat(format))
    {
        return false;
    }
    D3DDISPLAYMODE mode;
    for (UINT i = 0; ModeOfFormat(format, i, mode); ++i)
    {
        if (mode.Width == width && mode.Height == height)
        {
            return true;
        }
    }
    return false;
}

HRESULT Direct3D9::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier)
{
    if (adapter != 0 || !identifier)
    {
        return D3DERR_INVALIDCALL;
    }
    // Clearing first leaves the fields that are not set below at zero.
    std::memset(identifier, 0, sizeof(*identifier));
    std::snprintf(identifier->Driver, sizeof(identifier->Driver), "%s", "menagerie-gl33.dll");
    std::snprintf(identifier->Description, sizeof(identifier->Description), "%s", "OpenGL 3.3 core renderer");
    std::snprintf(identifier->DeviceName, sizeof(identifier->DeviceName), "%s", "\\\\.\\DISPLAY1");
    // The version is four 16-bit parts, highest first, so this reads as 9.18.0.1.
    identifier->DriverVersion.QuadPart = (9LL << 48) | (18LL << 32) | 1;
    identifier->WHQLLevel = 1;
    return D3D_OK;
}

// An unknown adapter or a format that cannot be displayed gives 0 rather than an error.
UINT Direct3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    return adapter == 0 && IsDisplayFormat(format) ? ModeCountOfFormat(format) : 0;
}

HRESULT Direct3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode)
{
    if (adapter != 0 || !displayMode || !IsDisplayFormat(format))
    {
        return D3DERR_INVALIDCALL;
    }
    // An index past the end fails, so a caller can also enumerate by counting up until the call is
    // refused.
    return ModeOfFormat(format, mode, *displayMode) ? D3D_OK : D3DERR_INVALIDCALL;
}

// The desktop mode is fixed and does not follow SetAdapterModes.
HRESULT Direct3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    if (adapter != 0 || !mode)
    {
        return D3DERR_INVALIDCALL;
    }
    *mode = {1920, 1080, kRefreshRate, kDesktopFormat};
    return D3D_OK;
}

HRESULT Direct3D9::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                                   BOOL windowed)
{
    // Tested ahead of ValidDevice so that a bad adapter is an invalid call, while a bad device
    // type is merely not available.
    if (adapter != 0)
    {
        return D3DERR_INVALIDCALL;
    }
    if (!ValidDevice(adapter, type) || !IsDisplayFormat(adapterFormat))
    {
        return D3DERR_NOTAVAILABLE;
    }
    // An unknown back-buffer format leaves the choice to the desktop, which only makes sense in a
    // window.
    if (backBufferFormat == D3DFMT_UNKNOWN)
    {
        return windowed ? D3D_OK : D3DERR_INVALIDCALL;
    }
    return IsBackBufferFormat(backBufferFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                     D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat)
{
    if (adapter != 0)
    {
        return D3DERR_INVALIDCALL;
    }
    // Callers pass their back-buffer format as the adapter format; its alpha variants are accepted.
    if (!ValidDevice(adapter, type) || !IsBackBufferFormat(adapterFormat))
    {
        return D3DERR_NOTAVAILABLE;
    }
    if (checkFormat == D3DFMT_INST)
    {
        // Shader model 3 devices instance natively; the shader-model-2 workaround is not offered.
        return D3DERR_NOTAVAILABLE;
    }
    const FormatInfo* info = FindFormat(checkFormat);
    if (!info)
    {
        return D3DERR_NOTAVAILABLE;
    }
    const bool depth = info->path == FormatPath::Depth;
    // Depth formats are offered only as surfaces with depth-stencil usage. Without that usage they
    // are refused just below, so a depth texture is never offered.
    if (usage & D3DUSAGE_DEPTHSTENCIL)
    {
        return depth && resourceType == D3DRTYPE_SURFACE ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    if (depth)
    {
        return D3DERR_NOTAVAILABLE;
    }
    switch (resourceType)
    {
    case D3DRTYPE_SURFACE:
    case D3DRTYPE_TEXTURE:
    case D3DRTYPE_CUBETEXTURE:
        break;
    case D3DRTYPE_VOLUMETEXTURE:
        // Volume textures are limited to uncompressed formats, without rendering or generated
        // mipmaps.
        if (info->compressed || (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_AUTOGENMIPMAP)))
        {
            return D3DERR_NOTAVAILABLE;
        }
        break;
    default:
        return D3DERR_NOTAVAILABLE;
    }
    // A format can be refused as a target in two ways: the table does not mark it as renderable,
    // or the current fault settings list it.
    if ((usage & D3DUSAGE_RENDERTARGET) &&
        (!info->renderTarget || std::ranges::find(CurrentTargetFaults().refusedTargetFormats, checkFormat) !=
                                    CurrentTargetFaults().refusedTargetFormats.end()))
    {
        return D3DERR_NOTAVAILABLE;
    }
    if ((usage & D3DUSAGE_AUTOGENMIPMAP) && info->compressed)
    {
        return D3DERR_NOTAVAILABLE;
    }
    return D3D_OK;
}

// Returns how many quality values are valid for a type, where 0 means unsupported. SampleCountOf
// and CheckDeviceMultiSampleType both rely on this, so their answers agree.
DWORD MultisampleQualityLevels(D3DMULTISAMPLE_TYPE type)
{
    if (type == D3DMULTISAMPLE_NONE)
    {
        return 1;
    }
    const UINT limit = MaxFrameSamples();
    if (type == D3DMULTISAMPLE_NONMASKABLE)
    {
        DWORD levels = 0;
        // Each power of two up to the limit is one level: a limit of 8 gives 2, 4 and 8 samples,
        // so 3 levels.
        for (UINT count = 2; count <= limit; count *= 2)
        {
            ++levels;
        }
        return levels;
    }
    // These enum values equal their sample counts, so they compare directly with the limit. With a
    // limit of 8, the 4-sample type has one level and the 16-sample type none.
    return type >= D3DMULTISAMPLE_2_SAMPLES && type <= D3DMULTISAMPLE_16_SAMPLES && type <= limit ? 1 : 0;
}

// Turns a type and quality into a sample count, with 0 for no multisampling and for an unsupported
// pair.
UINT SampleCountOf(D3DMULTISAMPLE_TYPE type, DWORD quality)
{
    if (type == D3DMULTISAMPLE_NONE || quality >= MultisampleQualityLevels(type))
    {
        return 0;
    }
    // This reverses the level count above: non-maskable quality 0, 1 and 2 mean 2, 4 and 8
    // samples.
    return type == D3DMULTISAMPLE_NONMASKABLE ? 2u << quality : type;
}

HRESULT Direct3D9::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL,
                                              D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels)
{
    if (adapter != 0 || multiSample > D3DMULTISAMPLE_16_SAMPLES)
    {
        return D3DERR_INVALIDCALL;
    }
    const FormatInfo* format = FindFormat(surfaceFormat);
    if (!ValidDevice(adapter, type) || !format)
    {
        return D3DERR_NOTAVAILABLE;
    }
    const DWORD levels = MultisampleQualityLevels(multiSample);
    // Only what a frame is drawn into can hold samples.
    if (levels == 0 ||
        (multiSample != D3DMULTISAMPLE_NONE && !format->renderTarget && format->path != FormatPath::Depth))
    {
        return D3DERR_NOTAVAILABLE;
    }
    if (qualityLevels)
    {
        *qualityLevels = levels;
    }
    return D3D_OK;
}

HRESULT Direct3D9::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                          D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat)
{
    if (adapter != 0)
    {
        return D3DERR_INVALIDCALL;
    }
    if (!ValidDevice(adapter, type) || !IsDisplayFormat(adapterFormat))
    {
        return D3DERR_NOTAVAILABLE;
    }
    const FormatInfo* colour = FindFormat(renderTargetFormat);
    const FormatInfo* depth = FindFormat(depthStencilFormat);
    // Any renderable colour format pairs with any depth format; their bit depths are not compared.
    if (!colour || !depth || !colour->renderTarget || depth->path != FormatPath::Depth)
    {
        return D3DERR_NOTAVAILABLE;
    }
    return D3D_OK;
}

HRESULT Direct3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
    if (adapter != 0 || !caps)
    {
        return D3DERR_INVALIDCALL;
    }
    if (type != D3DDEVTYPE_HAL)
    {
        return D3DERR_NOTAVAILABLE;
    }
    FillCaps(*caps);
    return D3D_OK;
}

HRESULT Direct3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device)
{
    // Both pointers are checked before the output is cleared, so each later failure leaves the
    // caller with a null device.
    if (!parameters || !device)
    {
        return D3DERR_INVALIDCALL;
    }
    *device = nullptr;
    if (adapter != 0)
    {
        return D3DERR_INVALIDCALL;
    }
    if (type != D3DDEVTYPE_HAL)
    {
        return D3DERR_NOTAVAILABLE;
    }
    const DWORD processing = behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                              D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING);
    // Comparing the masked bits for equality demands exactly one processing mode: none set, or two
    // set together, matches nothing and is refused.
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_MIXED_VERTEXPROCESSING)
    {
        return D3DERR_INVALIDCALL;
    }
    if ((behaviorFlags & D3DCREATE_PUREDEVICE) && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING)
    {
        return D3DERR_INVALIDCALL;
    }
    // One shared bit is enough to refuse creation.
    if (behaviorFlags & CurrentCreationFaults().refusedBehavior)
    {
        return D3DERR_NOTAVAILABLE;
    }
    Device* created = new Device(this, adapter, type, focusWindow, behaviorFlags);
    const HRESULT result = created->Initialize(*parameters);
    if (FAILED(result))
    {
        // A device that failed to initialise is given up through its reference count, not deleted
        // directly, and the caller's pointer stays null.
        created->Release();
        return result;
    }
    *device = created;
    return D3D_OK;
}
} // namespace d3d9

// A different SDK version yields null. Otherwise the caller owns the object and ends it through
// Release, which deletes it when the count reaches zero.
IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION)
    {
        return nullptr;
    }
    return new d3d9::Direct3D9();
}
