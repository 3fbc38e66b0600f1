/*
 * Creates a Direct3D 9 device with the managers that depend on it, and routes the engine's frame,
 * target, camera, texture and geometry requests to them. CreateRenderer packs its arguments into a
 * request, SetUpDevice builds the parts in order of dependence, and the destructor takes them down
 * while the device still lives. A frame runs through OpenFrame, CloseFrame and PresentFrame, and
 * BindDrawTarget refuses to switch targets while one is open. The current target pointer and the
 * shared binding record must match what the device has bound, which is why targets are forgotten
 * here before their surfaces go.
 */
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/main/geometry/NiGeometryData.h"
#include "engine/main/scene/NiScreenPolygon.h"
#include "engine/main/scene/NiScreenTexture.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"

#include "engine/main/images/NiPixelData.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/overlays/NiBltSource.h"
#include "engine/main/scene/NiLight.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/scene/NiVertexColorProperty.h"
#include "engine/main/textures/NiRenderedCubeMap.h"
#include "engine/main/textures/NiRenderedTexture.h"
#include "engine/renderer/D3DFormatTables.h"
#include "engine/renderer/NiD3DDefaultShader.h"
#include "engine/renderer/NiDX9AdapterDesc.h"
#include "engine/renderer/NiDX9AdapterList.h"
#include "engine/renderer/NiDX9DeviceDesc.h"
#include "engine/renderer/NiDX9Library.h"
#include "engine/renderer/NiDX9LightManager.h"
#include "engine/renderer/NiDX9RenderState.h"
#include "engine/renderer/buffers/NiD3DGeometryGroupManager.h"
#include "engine/renderer/buffers/NiDX9IndexBufferManager.h"
#include "engine/renderer/buffers/NiDX9VertexBufferManager.h"
#include "engine/renderer/shaders/NiD3DPass.h"
#include "engine/renderer/shaders/NiD3DShader.h"
#include "engine/renderer/shaders/NiD3DShaderInterface.h"
#include "engine/renderer/shaders/NiD3DShaderProgram.h"
#include "engine/renderer/targets/NiDX9ImplicitRenderTarget.h"
#include "engine/renderer/textures/NiDX9BltSourceData.h"
#include "engine/renderer/textures/NiDX9RenderedCubeMapData.h"
#include "engine/renderer/textures/NiDX9RenderedTextureData.h"
#include "engine/renderer/textures/NiDX9RendererTextures.h"
#include "engine/renderer/textures/NiDX9TextureData.h"
#include "engine/renderer/textures/NiDX9TextureFormats.h"
#include "engine/renderer/textures/NiDX9TextureManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

NI_IMPLEMENT_TYPE_RECORD(NiDX9Renderer, NiRenderer)

std::uint32_t NiDX9Renderer::ms_uiProjectedTextureFlags = D3DTTFF_COUNT2;

namespace
{
// Covers the pure, software, hardware and mixed processing bits (0x10 to 0x80).
// D3DCREATE_FPU_PRESERVE (0x02) and D3DCREATE_MULTITHREADED (0x04) lie outside it and survive a
// change of device code.
constexpr DWORD kProcessingBits = 0xF0;
// One Direct3D object serves every renderer. The first CreateRenderer makes it and it stays until
// ReleaseDirect3D.
IDirect3D9* s_pkDirect3D = nullptr;

UINT IntervalOfCode(std::uint32_t code)
{
    switch (code)
    {
    case 0:
        return D3DPRESENT_INTERVAL_IMMEDIATE;
    case 1:
        return D3DPRESENT_INTERVAL_ONE;
    case 2:
        return D3DPRESENT_INTERVAL_TWO;
    case 3:
        return D3DPRESENT_INTERVAL_THREE;
    case 4:
        return D3DPRESENT_INTERVAL_FOUR;
    default:
        return D3DPRESENT_INTERVAL_DEFAULT;
    }
}

bool IsMultisampleMode(std::uint32_t mode)
{
    // The lockable mode is a non-zero code without multisampling, so it must be excluded here;
    // otherwise it would lose the requested swap effect in FillPresentParameters.
    return mode != 0 && mode != NiDX9Renderer::FRAMEBUFFER_MODE_LOCKABLE;
}

// Returns false so that a failing step can record its text and leave in one statement.
bool Fail(const char* text)
{
    NiRenderer::SetLastErrorText(text);
    return false;
}
} // namespace

NiDX9Renderer::NiDX9Renderer() = default;

// behaviorFlags is both input and output: only its processing bits are replaced. An unknown code
// returns false and leaves both outputs untouched.
bool NiDX9Renderer::DeviceDescriptionCode(std::uint32_t code, D3DDEVTYPE& type, DWORD& behaviorFlags)
{
    struct Row
    {
        D3DDEVTYPE type;
        DWORD processing;
    };
    // The order of the rows matters, because SetUpDevice moves to the next row after a failure.
    // Codes 0 to 3 step down from a pure hardware device to software processing on the HAL; codes
    // 4 to 6 are reference devices.
    static constexpr Row kRows[7] = {
        {D3DDEVTYPE_HAL, D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING},
        {D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING},
        {D3DDEVTYPE_HAL, D3DCREATE_MIXED_VERTEXPROCESSING},
        {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
        {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
        {D3DDEVTYPE_REF, D3DCREATE_HARDWARE_VERTEXPROCESSING},
        {D3DDEVTYPE_REF, D3DCREATE_MIXED_VERTEXPROCESSING},
    };
    if (code >= 7)
    {
        return false;
    }
    type = kRows[code].type;
    // Example: 0x54 (pure, hardware, multithreaded) with code 3 loses 0x50 and gains 0x20, giving
    // 0x24: software processing, still multithreaded.
    behaviorFlags = (behaviorFlags & ~kProcessingBits) | kRows[code].processing;
    return true;
}

NiDX9Renderer* NiDX9Renderer::CreateRenderer(std::uint32_t width, std::uint32_t height, std::uint32_t useFlags,
                                             HWND deviceWindow, HWND focusWindow, std::uint32_t adapter,
                                             std::uint32_t deviceDesc, std::uint32_t frameBufferFormat,
                                             D3DFORMAT depthStencilFormat, std::uint32_t presentationInterval,
                                             std::uint32_t swapEffect, std::uint32_t frameBufferMode,
                                             std::uint32_t backBufferCount, std::uint32_t refreshRate)
{
    // Loaded on first use. After a failure the pointer stays null, so the next call tries again.
    if (!s_pkDirect3D)
    {
        Direct3DCreate9Function create = LoadDirect3DCreate9();
        s_pkDirect3D = create ? create(D3D_SDK_VERSION) : nullptr;
        if (!s_pkDirect3D)
        {
            Fail("Creation failed: Could not initialize DirectX9");
            return nullptr;
        }
    }
    CreationParameters request;
    request.m_uiWidth = width;
    request.m_uiHeight = height;
    request.m_uiUseFlags = useFlags;
    request.m_hDeviceWindow = deviceWindow;
    request.m_hFocusWindow = focusWindow;
    request.m_uiAdapter = adapter;
    request.m_uiDeviceDesc = deviceDesc;
    request.m_uiFrameBufferFormat = frameBufferFormat;
    request.m_eDepthStencilFormat = depthStencilFormat;
    request.m_uiPresentationInterval = presentationInterval;
    request.m_uiSwapEffect = swapEffect;
    request.m_uiFrameBufferMode = frameBufferMode;
    request.m_uiBackBufferCount = backBufferCount;
    request.m_uiRefreshRate = refreshRate;

    auto* renderer = new NiDX9Renderer;
    if (!renderer->SetUpDevice(request))
    {
        // The normal destruction path takes down whatever was built.
        delete renderer;
        return nullptr;
    }
    return renderer;
}

IDirect3D9* NiDX9Renderer::GetDirect3D()
{
    return s_pkDirect3D;
}

void NiDX9Renderer::ReleaseDirect3D()
{
    if (s_pkDirect3D)
    {
        s_pkDirect3D->Release();
        // With the pointer cleared, the next CreateRenderer loads Direct3D again, and
        // DescribeDevice answers an empty string until then.
        s_pkDirect3D = nullptr;
    }
}

// Works in three stages: it settles the formats, translates the request, and then corrects the
// result to what the adapter and device support. Every false return sets error first, which
// SetUpDevice passes on as the failure text; parameters may be partly filled by then.
bool NiDX9Renderer::FillPresentParameters(const CreationParameters& request, const NiDX9AdapterDesc& adapter,
                                          const NiDX9DeviceDesc& device, IDirect3D9* direct3D,
                                          D3DPRESENT_PARAMETERS& parameters, const char*& error)
{
    const bool windowed = (request.m_uiUseFlags & USE_FULLSCREEN) == 0;
    const std::uint32_t bits = (request.m_uiUseFlags & USE_16BIT) ? 16 : 32;
    std::uint32_t frameBuffer = request.m_uiFrameBufferFormat;
    // A zero format leaves the choice to the device description, by windowed state and a depth of
    // 16 or 32 bits.
    if (frameBuffer == 0)
    {
        frameBuffer = device.PickDisplayFormat(windowed, bits);
        if (frameBuffer == 0)
        {
            error = "Creation failed: Could not find desired framebuffer format";
            return false;
        }
    }
    const D3DFORMAT format = D3DFromFrameBufferCode(frameBuffer);
    D3DFORMAT depth = request.m_eDepthStencilFormat;
    if (depth == D3DFMT_UNKNOWN)
    {
        // A depth format is chosen even when no automatic buffer is wanted.
        depth = device.PickDepthStencilFormat(format, format, bits, (request.m_uiUseFlags & USE_STENCIL) ? 8 : 0);
        if (depth == D3DFMT_UNKNOWN)
        {
            error = "Creation failed: Could not find desired depth/stencil format";
            return false;
        }
    }

    // Zeroing also leaves MultiSampleType at D3DMULTISAMPLE_NONE, which holds unless one of the
    // two branches below sets it.
    std::memset(&parameters, 0, sizeof(parameters));
    parameters.BackBufferWidth = request.m_uiWidth;
    parameters.BackBufferHeight = request.m_uiHeight;
    parameters.BackBufferFormat = format;
    parameters.BackBufferCount = request.m_uiBackBufferCount;
    const std::uint32_t mode = request.m_uiFrameBufferMode;
    if (mode & FRAMEBUFFER_MODE_NONMASKABLE)
    {
        parameters.MultiSampleType = D3DMULTISAMPLE_NONMASKABLE;
        // In this mode the bits beside the flag are the quality level: the flag combined with 3
        // asks for quality 3.
        parameters.MultiSampleQuality = mode & ~FRAMEBUFFER_MODE_NONMASKABLE;
    }
    else if (mode >= 2 && mode <= 16)
    {
        parameters.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(mode);
    }
    if (IsMultisampleMode(mode))
    {
        // Direct3D allows multisampling only with the discard swap effect, so the requested effect
        // is ignored. It stays discard even if the check further down removes the multisampling.
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    }
    else
    {
        parameters.SwapEffect = request.m_uiSwapEffect == 2   ? D3DSWAPEFFECT_FLIP
                                : request.m_uiSwapEffect == 3 ? D3DSWAPEFFECT_COPY
                                                              : D3DSWAPEFFECT_DISCARD;
    }
    parameters.hDeviceWindow = request.m_hDeviceWindow;
    parameters.Windowed = windowed ? TRUE : FALSE;
    parameters.EnableAutoDepthStencil = (request.m_uiUseFlags & USE_NO_DEPTH_STENCIL) ? FALSE : TRUE;
    parameters.AutoDepthStencilFormat = depth;
    // Without this flag Direct3D does not let the back buffer be locked, and CaptureTargetPixels
    // depends on such a lock.
    parameters.Flags = mode == FRAMEBUFFER_MODE_LOCKABLE ? D3DPRESENTFLAG_LOCKABLE_BACKBUFFER : 0;
    parameters.FullScreen_RefreshRateInHz = request.m_uiRefreshRate;
    parameters.PresentationInterval = IntervalOfCode(request.m_uiPresentationInterval);

    if (parameters.MultiSampleType != D3DMULTISAMPLE_NONE)
    {
        DWORD levels = 0;
        if (!direct3D ||
            FAILED(direct3D->CheckDeviceMultiSampleType(adapter.GetOrdinal(), device.GetDeviceType(), format,
                                                        parameters.Windowed, parameters.MultiSampleType, &levels)))
        {
            // Multisampling the device lacks is dropped rather than treated as a failed creation.
            parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
            parameters.MultiSampleQuality = 0;
        }
        else if (parameters.MultiSampleQuality >= levels)
        {
            // Quality counts from zero: if the device reports 2 levels, 0 and 1 are valid, and a
            // request for 3 becomes 1.
            parameters.MultiSampleQuality = levels > 0 ? levels - 1 : 0;
        }
    }
    // Keeps the count within 1 to 3. SetUpDevice repeats this same clamp to notice when
    // CreateDevice has changed the value, so the two must stay alike.
    parameters.BackBufferCount = std::clamp<UINT>(parameters.BackBufferCount, 1, 3);
    if (windowed)
    {
        // Direct3D demands a refresh rate of 0 for a windowed device. The requested interval is
        // dropped too: a window presents at once.
        parameters.FullScreen_RefreshRateInHz = 0;
        parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    }
    else
    {
        std::uint32_t rate = parameters.FullScreen_RefreshRateInHz;
        if (!adapter.LookUpMode(format, request.m_uiWidth, request.m_uiHeight, rate))
        {
            error = "Creation failed: Could not match desired fullscreen mode";
            return false;
        }
        parameters.FullScreen_RefreshRateInHz = rate;
        // D3DPRESENT_INTERVAL_DEFAULT is 0 and matches no capability bit, so in fullscreen it also
        // ends up as one retrace, just like an interval the device does not offer.
        if (!(parameters.PresentationInterval & device.GetCaps().PresentationIntervals))
        {
            parameters.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
        }
    }
    return true;
}

// First finds a device that can be created, then builds the parts on it. A false return may leave
// some parts built; CreateRenderer then deletes the renderer, and the destructor copes with the
// missing ones.
bool NiDX9Renderer::SetUpDevice(const CreationParameters& request)
{
    m_kCreation = request;
    const NiDX9AdapterList* adapters = GetAdapterList();
    std::uint32_t code = request.m_uiDeviceDesc;
    if (!DeviceDescriptionCode(code, m_eDeviceType, m_uiBehaviorFlags))
    {
        return Fail("Creation failed: Invalid 3D device type");
    }
    if (request.m_uiUseFlags & USE_FPU_PRESERVE)
    {
        m_uiBehaviorFlags |= D3DCREATE_FPU_PRESERVE;
    }
    if (request.m_uiUseFlags & USE_MULTITHREADED)
    {
        m_uiBehaviorFlags |= D3DCREATE_MULTITHREADED;
    }
    m_pkAdapterDesc = adapters ? adapters->GetAdapter(request.m_uiAdapter) : nullptr;
    if (!m_pkAdapterDesc)
    {
        return Fail("Creation failed: Invalid Adapter");
    }
    auto deviceDescOf = [this](D3DDEVTYPE type)
    { return type == D3DDEVTYPE_REF ? m_pkAdapterDesc->GetREFDesc() : m_pkAdapterDesc->GetHALDesc(); };
    m_pkDeviceDesc = deviceDescOf(m_eDeviceType);
    if (!m_pkDeviceDesc)
    {
        return Fail("Creation failed: Invalid 3D device type");
    }

    // Each round tries one device code and a failure moves on to the next. A request for code 1
    // tries 1, 2 and 3 and then gives up; code 4 is tried once; code 5 goes on to 6 and ends when
    // 7 is refused as invalid.
    for (;;)
    {
        const char* error = nullptr;
        if (!m_pkDeviceDesc || !m_pkDeviceDesc->IsValid())
        {
            Fail("Creation failed: Requested device not valid");
        }
        else if (!FillPresentParameters(request, *m_pkAdapterDesc, *m_pkDeviceDesc, s_pkDirect3D, m_kPresent, error))
        {
            Fail(error);
        }
        else
        {
            HRESULT result = s_pkDirect3D->CreateDevice(request.m_uiAdapter, m_eDeviceType, request.m_hFocusWindow,
                                                        m_uiBehaviorFlags, &m_kPresent, &m_pkDevice);
            // FillPresentParameters stored the clamped count, so a different value here can only
            // have been written by CreateDevice.
            if (FAILED(result) && m_kPresent.BackBufferCount != std::clamp<UINT>(request.m_uiBackBufferCount, 1, 3))
            {
                // Direct3D corrected the parameters: once more with its values.
                result = s_pkDirect3D->CreateDevice(request.m_uiAdapter, m_eDeviceType, request.m_hFocusWindow,
                                                    m_uiBehaviorFlags, &m_kPresent, &m_pkDevice);
            }
            if (SUCCEEDED(result))
            {
                break;
            }
            // A refused device call has no text of its own; without one the failure would be
            // reported with whatever an earlier attempt (or creation) left behind.
            Fail("Creation failed: Could not create hardware device");
        }
        if (code == 4)
        {
            return Fail("Creation failed: Could not create reference device");
        }
        ++code;
        // A HAL request stops here instead of sliding into the slow reference device. The text of
        // the last failure stays in place for the caller.
        if (code == 4)
        {
            return false;
        }
        if (!DeviceDescriptionCode(code, m_eDeviceType, m_uiBehaviorFlags))
        {
            return Fail("Creation failed: Invalid 3D device type");
        }
        m_pkDeviceDesc = deviceDescOf(m_eDeviceType);
    }
    if (!m_pkDevice)
    {
        return Fail("Creation failed: Could not create hardware device");
    }
    m_bSoftwareOrMixed = (m_uiBehaviorFlags & D3DCREATE_HARDWARE_VERTEXPROCESSING) == 0;
    m_bMixed = (m_uiBehaviorFlags & D3DCREATE_MIXED_VERTEXPROCESSING) != 0;
    // Must come before the parts below: the default target takes the target limits found here, the
    // render state takes the caps and the stencil flag, and the group manager takes the skinning
    // flag.
    if (!ReadCaps())
    {
        return false;
    }
    // The binding record belongs to the device: whatever an earlier device left there is gone.
    NiDX9RenderTarget::ResetBindings();
    m_pkDefaultTarget.reset(
        NiDX9ImplicitRenderTarget::Create(m_pkDevice, m_kPresent, m_uiSimultaneousRTs, m_bIndependentRTDepths));
    if (!m_pkDefaultTarget)
    {
        return Fail("Creation failed: Could not create hardware device");
    }
    m_pkCurrentTarget = m_pkDefaultTarget.get();
    // The device starts with its back buffer and automatic depth surface bound.
    NiDX9RenderTarget::Bindings().m_apkColor[0] = m_pkDefaultTarget->GetColorSurface();
    NiDX9RenderTarget::Bindings().m_pkDepthStencil = m_pkDefaultTarget->GetDepthStencilSurface();
    const D3DFORMAT depth = m_kPresent.AutoDepthStencilFormat;
    m_bSixteenBitDepth = depth == D3DFMT_D16_LOCKABLE || depth == D3DFMT_D15S1 || depth == D3DFMT_D16;

    // Read with Build's parameter names: the z-buffer is on, the W-buffer is preferred when depth
    // has 16 bits, and the z-buffer is forced when there is a stencil buffer.
    NiDX9RenderState* renderState = NiDX9RenderState::Build(this, m_pkDevice, m_kCaps, true, true, m_bSixteenBitDepth,
                                                            (m_uiFeatureFlags & FEATURE_STENCIL) != 0);
    m_spRenderState = renderState;
    renderState->DecRefCount();
    BindShaderSystemToRenderer(this);
    // Lets the destructor undo the binding only if setup got this far.
    m_bShaderSystemBound = true;

    // Made before the default shader, which takes its clip texture from here.
    m_pkTextures = std::make_unique<NiDX9RendererTextures>(this, this);
    if (!BuildTextureFormats())
    {
        // Without a single source-texture format nothing could be shown.
        return Fail("Creation failed: Could not initialize DirectX9");
    }

    m_spDefaultShader = new NiD3DDefaultShader;
    m_spDefaultShader->Initialize(this);
    m_spDefaultShader->SetClipTexture(m_pkTextures->GetBlackWhiteTexture());
    m_spVertexBuffers = new NiDX9VertexBufferManager(m_pkDevice);
    m_spIndexBuffers = new NiDX9IndexBufferManager(m_pkDevice);
    m_pkGroupManager = NiD3DGeometryGroupManager::Build(m_pkDevice, m_spVertexBuffers);
    m_pkGroupManager->SelectPartitionPacking((m_uiFeatureFlags & FEATURE_HARDWARE_SKINNING) != 0);
    m_pkUnsharedGroup = m_pkGroupManager->MakeGroup(1, 0);
    m_pkDynamicGroup = m_pkGroupManager->MakeGroup(2, 0);
    m_spLightManager = NiDX9LightManager::Build(m_spRenderState, m_pkDevice);

    // Gives the device valid transforms and a full viewport before the first real camera: at the
    // origin, looking along +x with +y up. It comes late because LoadCameraSetup reads the current
    // target's size and uses the render state.
    Frustum frustum(-1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 1.0f, false);
    ViewportRect port;
    port.m_left = 0.0f;
    port.m_right = 1.0f;
    port.m_top = 1.0f;
    port.m_bottom = 0.0f;
    LoadCameraSetup({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, frustum, port,
                    nullptr);
    return true;
}

bool NiDX9Renderer::BuildTextureFormats()
{
    const NiDX9DeviceDesc* deviceDesc = m_pkDeviceDesc;
    const D3DFORMAT backBuffer = m_kPresent.BackBufferFormat;
    // Rendered textures take the depth/stencil format that suits them beside the back buffer.
    const auto depthFor = [deviceDesc, backBuffer](D3DFORMAT format)
    { return deviceDesc->PickDepthStencilFormat(backBuffer, format, 32, 8); };
    // The back buffer format is the yardstick for both checks: which texture formats the device
    // takes beside it, and which depth format goes with a rendered texture.
    return m_pkTextures->BuildFormatTables(
        NiDX9TextureFormats::DeviceFormatCheck(s_pkDirect3D, m_kCreation.m_uiAdapter, m_eDeviceType, backBuffer),
        depthFor);
}

// Copies the device caps and derives the limits and feature flags that the rest of the setup
// reads. A device that cannot blend two textures in a single pass is refused.
bool NiDX9Renderer::ReadCaps()
{
    if (FAILED(m_pkDevice->GetDeviceCaps(&m_kCaps)))
    {
        return Fail("Creation failed: Could not query device caps");
    }
    if (m_kCaps.MaxTextureBlendStages < 2 || m_kCaps.MaxSimultaneousTextures < 2)
    {
        return Fail("Creation failed: Device does not support single-pass multi-texture");
    }
    // A plain assignment that starts the word afresh, so the conditional flags below have to be
    // added after it.
    m_uiFeatureFlags = 0x01 | 0x04 | 0x08 | 0x20 | 0x40;
    if (m_kCaps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY)
    {
        m_uiFeatureFlags |= 0x02;
    }
    const D3DFORMAT depth = m_kPresent.AutoDepthStencilFormat;
    // The depth format alone proves nothing, because one is picked even when no automatic buffer
    // is wanted. D3DFMT_D24S8 together with USE_NO_DEPTH_STENCIL must not report a stencil buffer.
    if (m_kPresent.EnableAutoDepthStencil &&
        (depth == D3DFMT_D15S1 || depth == D3DFMT_D24S8 || depth == D3DFMT_D24X4S4))
    {
        m_uiFeatureFlags |= FEATURE_STENCIL;
    }
    m_bWBuffer = (m_kCaps.RasterCaps & D3DPRASTERCAPS_WBUFFER) != 0;
    if (m_bWBuffer)
    {
        m_uiFeatureFlags |= FEATURE_WBUFFER;
    }
    const bool softwareOnly =
        (m_uiBehaviorFlags & (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING)) == 0;
    // Software processing is taken to blend 4 matrices whatever the caps say, which passes the
    // test below and turns the skinning flag on. A hardware or mixed device whose caps report 2
    // leaves it off.
    m_uiMaxBlendMatrices = softwareOnly ? 4 : m_kCaps.MaxVertexBlendMatrices;
    if (m_uiMaxBlendMatrices > 3)
    {
        m_uiFeatureFlags |= FEATURE_HARDWARE_SKINNING;
    }
    m_uiMaxStreams = m_kCaps.MaxStreams;
    m_uiVertexShaderVersion = m_kCaps.VertexShaderVersion;
    m_uiPixelShaderVersion = m_kCaps.PixelShaderVersion;
    m_bMipmappedCubeMaps = (m_kCaps.TextureCaps & D3DPTEXTURECAPS_MIPCUBEMAP) != 0;
    // A multisampled back buffer limits the renderer to one colour target at a time.
    m_uiSimultaneousRTs = m_kPresent.MultiSampleType != D3DMULTISAMPLE_NONE ? 1 : m_kCaps.NumSimultaneousRTs;
    m_bIndependentRTDepths = (m_kCaps.PrimitiveMiscCaps & D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS) != 0;
    FillShaderVersionRecord();

    NiD3DPass::StoreStageLimit(m_kCaps.MaxTextureBlendStages);
    NiD3DPass::StoreTextureLimit(m_kCaps.MaxSimultaneousTextures);
    // Below pixel shader 2.0 a sampler belongs to a texture stage, so the stage count is the
    // limit; from 2.0 on there are 16 samplers.
    NiD3DPass::StoreSamplerLimit(m_uiPixelShaderVersion < D3DPS_VERSION(2, 0) ? m_kCaps.MaxTextureBlendStages : 16);
    // With projection the device divides by the third coordinate, so three are passed; without it
    // just two are used. The value is static, so the renderer set up last decides it for all.
    ms_uiProjectedTextureFlags =
        (m_kCaps.TextureCaps & D3DPTEXTURECAPS_PROJECTED) ? (D3DTTFF_COUNT3 | D3DTTFF_PROJECTED) : D3DTTFF_COUNT2;
    return true;
}

void NiDX9Renderer::FillShaderVersionRecord()
{
    // 0xFFFF0000 and 0xFFFE0000 are version 0.0 as D3DPS_VERSION and D3DVS_VERSION encode it, the
    // form Direct3D uses for no shader support. The order must follow the record's fields.
    m_kShaderVersions = {m_uiPixelShaderVersion,
                         0xFFFF0000u,
                         m_uiPixelShaderVersion,
                         m_uiVertexShaderVersion,
                         0xFFFE0000u,
                         m_uiVertexShaderVersion,
                         0xFFFE0000u,
                         0xFFFE0000u,
                         0xFFFE0000u,
                         2};
}

// Tears down in the reverse direction of dependence: bindings first, then textures, shaders and
// geometry, then the state cache and targets, and the device near the end. It also runs on a
// renderer whose setup failed halfway, so parts that may be missing are tested before use.
NiDX9Renderer::~NiDX9Renderer()
{
    // The device holds a reference to whatever is bound to it. Emptying the texture stages,
    // streams and index slot lets those resources really go when their managers drop them.
    if (m_pkDevice && m_spRenderState)
    {
        for (std::uint32_t stage = 0; stage < m_kCaps.MaxTextureBlendStages; ++stage)
        {
            m_spRenderState->BindTexture(stage, nullptr);
        }
        for (std::uint32_t stream = 0; stream < m_uiMaxStreams; ++stream)
        {
            m_pkDevice->SetStreamSource(stream, nullptr, 0, 0);
        }
        m_pkDevice->SetIndices(nullptr);
    }
    if (m_spDefaultShader)
    {
        m_spDefaultShader->SetClipTexture(nullptr);
    }
    m_spBatchShader = nullptr;
    m_kBatch.Release();
    m_spScreenTextureState = nullptr;
    m_spScreenTexturing = nullptr;
    m_kTexturesAwaitingData.clear();
    m_kCubeMapsAwaitingData.clear();
    // Every texture's data goes while the device and the cache that tracks its textures remain.
    m_pkTextures.reset();
    DropAllBltSourceData();
    DiscardAllShaders();
    if (m_spDefaultShader)
    {
        // Its passes and device reference go before the device and the cache they point into.
        m_spDefaultShader->ResetPasses();
        m_spDefaultShader->AttachRenderer(nullptr);
    }
    if (m_bShaderSystemBound)
    {
        UnbindShaderSystemFromRenderer();
    }
    {
        // The inner block gives the geometry lock back before the buffer managers are released.
        RendererLockGuard guard(GeometryLock());
        ForgetPrePackObjects(nullptr, nullptr);
    }
    m_spVertexBuffers = nullptr;
    m_spIndexBuffers = nullptr;
    // The manager deletes both groups it made; drawables keep records without a group.
    delete m_pkGroupManager;
    m_pkGroupManager = nullptr;
    m_pkUnsharedGroup = nullptr;
    m_pkDynamicGroup = nullptr;
    m_spRenderState = nullptr;
    m_spLightManager = nullptr;
    // Cleared before the default target is destroyed, as it may point to that very object.
    m_pkCurrentTarget = nullptr;
    m_pkDefaultTarget.reset();
    NiDX9RenderTarget::ResetBindings();
    if (m_pkDevice)
    {
        m_pkDevice->Release();
        m_pkDevice = nullptr;
    }
    // The shader object itself can go after the device, because its passes and its link to the
    // renderer were cut above.
    m_spDefaultShader = nullptr;
}

// Builds the text in member buffers, so the pointer lasts as long as the renderer and its content
// until the next call. A pure hardware HAL device gives the adapter name followed by "(HAL-PURE
// HWVP)"; without the pure bit the space before HWVP remains, as in "(HAL- HWVP)".
const char* NiDX9Renderer::DescribeDevice()
{
    m_acProcessing[0] = '\0';
    const char* pieces[5][2] = {
        {"PURE", nullptr}, {" MT", nullptr}, {" HWVP", nullptr}, {" MIXVP", nullptr}, {" SWVP", nullptr}};
    const DWORD bits[5] = {D3DCREATE_PUREDEVICE, D3DCREATE_MULTITHREADED, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                           D3DCREATE_MIXED_VERTEXPROCESSING, D3DCREATE_SOFTWARE_VERTEXPROCESSING};
    for (int i = 0; i < 5; ++i)
    {
        if (m_uiBehaviorFlags & bits[i])
        {
            // The limit is the space left minus one, because strncat writes its terminator beyond
            // the count it is given.
            std::strncat(m_acProcessing, pieces[i][0], sizeof(m_acProcessing) - std::strlen(m_acProcessing) - 1);
        }
    }
    const char* type = m_eDeviceType == D3DDEVTYPE_HAL   ? "HAL"
                       : m_eDeviceType == D3DDEVTYPE_REF ? "REF"
                       : m_eDeviceType == D3DDEVTYPE_SW  ? "SW"
                                                         : "???";
    D3DADAPTER_IDENTIFIER9 identifier{};
    if (!s_pkDirect3D || FAILED(s_pkDirect3D->GetAdapterIdentifier(m_kCreation.m_uiAdapter, 0, &identifier)))
    {
        m_acDescription[0] = '\0';
        return m_acDescription;
    }
    // The precision caps the adapter name at 400 characters, leaving the buffer's remaining space
    // to the type and processing text.
    std::snprintf(m_acDescription, sizeof(m_acDescription), "%.*s (%s-%s)", 400, identifier.Description, type,
                  m_acProcessing);
    return m_acDescription;
}

bool NiDX9Renderer::ReservedDX9Query(std::uint32_t)
{
    return false;
}

bool NiDX9Renderer::ReservedDX9FiveArgumentQuery(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                                 std::uint32_t)
{
    return false;
}

// Bind index 0 before the higher ones: it goes through BindDrawTarget, which empties every other
// slot first.
bool NiDX9Renderer::BindDrawTargetAt(std::uint32_t index, NiRenderedTexture* target)
{
    if (m_bFrameOpen)
    {
        return false;
    }
    if (index == 0)
    {
        return BindDrawTarget(target);
    }
    auto* data = target ? dynamic_cast<NiDX9TextureData*>(target->GetRendererData()) : nullptr;
    // A null texture, or one without renderer data, fails here and leaves the slot as it was.
    return data && SetRenderTargetAt(index, data->GetRenderTarget());
}

bool NiDX9Renderer::DiscardVertexProgram(NiD3DVertexShader* program)
{
    if (!program)
    {
        return false;
    }
    if (m_spRenderState)
    {
        // Unbinds whichever vertex shader is current, not just this program's, so that neither the
        // device nor the cache still points to the shader about to be released.
        m_spRenderState->BindVertexShader(nullptr);
    }
    program->ReleaseDeviceObjects();
    return true;
}

bool NiDX9Renderer::DiscardPixelProgram(NiD3DPixelShader* program)
{
    if (!program)
    {
        return false;
    }
    if (m_spRenderState)
    {
        // As with vertex programs, the binding goes before the device object does.
        m_spRenderState->BindPixelShader(nullptr);
    }
    program->ReleaseDeviceObjects();
    return true;
}

void NiDX9Renderer::AddShaderToList(NiD3DShaderInterface* shader)
{
    // A shader is listed once at most, so one removal is enough to make the list forget it.
    if (!shader || std::find(m_kShaders.begin(), m_kShaders.end(), shader) != m_kShaders.end())
    {
        return;
    }
    m_kShaders.push_front(shader);
}

void NiDX9Renderer::RemoveShaderFromList(NiD3DShaderInterface* shader)
{
    const auto found = std::find(m_kShaders.begin(), m_kShaders.end(), shader);
    if (found == m_kShaders.end())
    {
        return;
    }
    m_kShaders.erase(found);
    // A shader that has since been attached to another renderer keeps that link.
    if (shader->GetRenderer() == this)
    {
        shader->AttachRenderer(nullptr);
    }
}

void NiDX9Renderer::DiscardShader(NiD3DShaderInterface* shader)
{
    if (!shader)
    {
        return;
    }
    // Device objects go first, while the shader is still attached to the renderer they came from.
    shader->ReleaseDeviceObjects();
    RemoveShaderFromList(shader);
}

void NiDX9Renderer::DiscardAllShaders()
{
    // Takes the front entry each time instead of keeping an iterator, so the loop stays valid if a
    // shader's release reaches RemoveShaderFromList. The entry is already gone by then, and that
    // call returns without doing anything.
    while (!m_kShaders.empty())
    {
        NiD3DShaderInterface* shader = m_kShaders.front();
        // A shader that is not attached here still leaves the list.
        m_kShaders.pop_front();
        shader->ReleaseDeviceObjects();
        if (shader->GetRenderer() == this)
        {
            shader->AttachRenderer(nullptr);
        }
    }
}

NiD3DRenderState* NiDX9Renderer::GetRenderState() const
{
    return m_spRenderState;
}

NiDX9VertexBufferManager* NiDX9Renderer::GetVertexBufferManager() const
{
    return m_spVertexBuffers;
}

NiDX9IndexBufferManager* NiDX9Renderer::GetIndexBufferManager() const
{
    return m_spIndexBuffers;
}

NiDX9LightManager* NiDX9Renderer::GetLightManager() const
{
    return m_spLightManager;
}

NiD3DDefaultShader* NiDX9Renderer::GetDefaultShader() const
{
    return m_spDefaultShader;
}

IDirect3DBaseTexture9* NiDX9Renderer::PrepareTexture(NiTexture* texture, bool& created, bool& mipmapped)
{
    // Both outputs are set first, so the caller reads defined values even when there is no texture
    // manager.
    created = false;
    mipmapped = false;
    NiDX9TextureManager* manager = m_pkTextures ? m_pkTextures->GetTextureManager() : nullptr;
    return manager ? manager->PrepareTexture(texture, created, mipmapped) : nullptr;
}

// TextureFormatWord passes the manager's answer through unchanged, so its "no entry" value has to
// equal the one that callers of the interface test for.
static_assert(NiD3DRendererServices::NO_USABLE_FORMAT == NiDX9TextureFormats::NoEntry);

std::uint32_t NiDX9Renderer::TextureFormatWord(NiTexture* texture)
{
    NiDX9TextureManager* manager = m_pkTextures ? m_pkTextures->GetTextureManager() : nullptr;
    return manager ? manager->TextureFormatWord(texture) : NO_USABLE_FORMAT;
}

void NiDX9Renderer::ApplyLightState(NiDynamicEffectState* effects, NiPropertyState* properties)
{
    if (m_spLightManager && properties)
    {
        // The casts rely on each property slot holding only its own type. Either property may be
        // missing, and its pointer is then passed on as null.
        m_spLightManager->PrepareLighting(
            effects, static_cast<NiTexturingProperty*>(properties->GetProperty(NiProperty::TEXTURING)),
            static_cast<NiVertexColorProperty*>(properties->GetProperty(NiProperty::VERTEX_COLOR)));
    }
}

void NiDX9Renderer::OpenFrame()
{
    if (!TestDeviceReady())
    {
        return;
    }
    // Queued geometry is packed before the scene begins, and lights and effects left from the last
    // frame are cleared before anything is drawn.
    PackPreloadQueue();
    m_spLightManager->SwitchOffAllLights();
    m_spDefaultShader->ForgetEffects();
    if (SUCCEEDED(m_pkDevice->BeginScene()))
    {
        // Set only if BeginScene succeeded. After a failure CloseFrame does nothing, so EndScene
        // is not called without its partner.
        m_bFrameOpen = true;
    }
}

void NiDX9Renderer::CloseFrame()
{
    if (!m_bFrameOpen)
    {
        return;
    }
    m_pkDevice->EndScene();
    m_bFrameOpen = false;
}

bool NiDX9Renderer::PresentFrame()
{
    if (!TestDeviceReady() || !m_pkCurrentTarget)
    {
        return false;
    }
    const bool presented = m_pkCurrentTarget->Present();
    // The frame counts for the vertex buffers even if presenting it failed.
    m_spVertexBuffers->AdvanceFrameCounter();
    return presented;
}

bool NiDX9Renderer::ClearTargetRegion(const ViewportRect* rect, std::uint32_t flags)
{
    if (!TestDeviceReady() || !m_pkCurrentTarget)
    {
        return false;
    }
    const std::uint32_t width = m_pkCurrentTarget->GetWidth();
    const std::uint32_t height = m_pkCurrentTarget->GetHeight();
    D3DRECT area{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    if (rect)
    {
        const float w = static_cast<float>(width);
        const float h = static_cast<float>(height);
        area.x1 = static_cast<LONG>(rect->m_left * w);
        area.y1 = static_cast<LONG>((1.0f - rect->m_top) * h);
        area.x2 = static_cast<LONG>(rect->m_right * w);
        area.y2 = static_cast<LONG>((1.0f - rect->m_bottom) * h);
    }
    const bool hasDepth = m_pkCurrentTarget->GetDepthStencilSurface() != nullptr;
    DWORD clear = 0;
    clear |= (flags & CLEAR_BACKBUFFER) ? D3DCLEAR_TARGET : 0;
    // Direct3D fails the entire clear, colour included, if depth or stencil is asked for and the
    // surface is not there, so those bits are dropped.
    clear |= (flags & CLEAR_ZBUFFER) && hasDepth ? D3DCLEAR_ZBUFFER : 0;
    clear |= (flags & CLEAR_STENCIL) && hasDepth && (m_uiFeatureFlags & FEATURE_STENCIL) ? D3DCLEAR_STENCIL : 0;

    // Direct3D clips a clear to the viewport, so the viewport is opened to the full target first.
    // It is not put back afterwards: a camera with a smaller port must be loaded after the clear.
    m_kViewport = D3DVIEWPORT9{0, 0, width, height, 0.0f, 1.0f};
    m_pkDevice->SetViewport(&m_kViewport);
    if (clear == 0)
    {
        // Every flag was dropped: there is nothing to clear, which is not a failure.
        return true;
    }
    return SUCCEEDED(m_pkDevice->Clear(1, &area, clear, m_uiBackground, m_fDepthClear, m_uiStencilClear));
}

bool NiDX9Renderer::MakeCurrent(NiDX9RenderTarget* target)
{
    // The current pointer changes only after a successful bind, so a failure leaves the previous
    // target current. Null is refused; callers that mean the default target pass it themselves.
    if (!target || !target->BindAt(m_pkDevice, 0))
    {
        return false;
    }
    m_pkCurrentTarget = target;
    return true;
}

bool NiDX9Renderer::BindDrawTarget(NiRenderedTexture* target)
{
    if (m_bFrameOpen || !m_pkDevice)
    {
        return false;
    }
    // Extra colour slots left from a pass with several targets are emptied, or later draws could
    // still write to them. This happens even if the call then fails.
    for (std::uint32_t index = 1; index < NiDX9RenderTarget::MAX_COLOR_TARGETS; ++index)
    {
        NiDX9RenderTarget::UnbindAt(m_pkDevice, index);
    }
    NiDX9RenderTarget* renderTarget = m_pkDefaultTarget.get();
    if (target)
    {
        auto* data = dynamic_cast<NiDX9TextureData*>(target->GetRendererData());
        if (!data)
        {
            return false;
        }
        // Texture data without a render target of its own leaves the default target chosen.
        if (data->GetRenderTarget())
        {
            renderTarget = data->GetRenderTarget();
        }
    }
    return MakeCurrent(renderTarget);
}

bool NiDX9Renderer::SelectRenderTarget(NiDX9RenderTarget* target)
{
    return MakeCurrent(target ? target : m_pkDefaultTarget.get());
}

bool NiDX9Renderer::SetRenderTargetAt(std::uint32_t index, NiDX9RenderTarget* target)
{
    // Slot 0 cannot be emptied, since Direct3D needs a colour target there; a null target for it
    // returns false. For the higher slots null means unbind.
    if (index == 0)
    {
        return MakeCurrent(target);
    }
    if (!target)
    {
        if (index >= NiDX9RenderTarget::MAX_COLOR_TARGETS)
        {
            return false;
        }
        NiDX9RenderTarget::UnbindAt(m_pkDevice, index);
        return true;
    }
    return target->BindAt(m_pkDevice, index);
}

// Gathers what a texture target needs to choose its depth buffer. The display entry is null when
// the device description is missing.
NiDX9TextureRenderTarget::DepthRule NiDX9Renderer::GetTargetDepthRule() const
{
    NiDX9TextureRenderTarget::DepthRule rule;
    rule.m_pkDisplay = m_pkDeviceDesc ? m_pkDeviceDesc->LookUpDisplayFormat(m_kPresent.BackBufferFormat) : nullptr;
    rule.m_bWindowed = m_kPresent.Windowed != FALSE;
    return rule;
}

std::uint32_t NiDX9Renderer::CurrentTargetWidth() const
{
    return m_pkCurrentTarget ? m_pkCurrentTarget->GetWidth() : 0;
}

std::uint32_t NiDX9Renderer::CurrentTargetHeight() const
{
    return m_pkCurrentTarget ? m_pkCurrentTarget->GetHeight() : 0;
}

bool NiDX9Renderer::RequestWBuffer(bool enable)
{
    if (m_spRenderState)
    {
        m_spRenderState->EnableWBuffer(enable);
    }
    // The answer tells whether the request can be met, not the current state. Switching off
    // succeeds in every case; switching on needs the capability found by ReadCaps.
    return !enable || (m_uiFeatureFlags & FEATURE_WBUFFER) != 0;
}

float NiDX9Renderer::ReadFogLimit() const
{
    return m_spRenderState ? m_spRenderState->ReadFogLimit() : NiRenderer::ReadFogLimit();
}

void NiDX9Renderer::StoreFogLimit(float limit)
{
    if (m_spRenderState)
    {
        m_spRenderState->WriteFogLimit(limit);
    }
}

// Reads the default target even when another one is current. The caller owns the returned pixel
// data. Null means there is no surface or format, the rectangle is unusable, or the surface could
// not be locked.
NiPixelData* NiDX9Renderer::CaptureTargetPixels(const TargetRect* rect)
{
    NiDX9RenderTarget* target = m_pkDefaultTarget.get();
    IDirect3DSurface9* surface = target ? target->GetColorSurface() : nullptr;
    const PixelFormat* format = target ? target->GetPixelFormat() : nullptr;
    if (!surface || !format)
    {
        return nullptr;
    }
    const std::int64_t targetWidth = target->GetWidth();
    const std::int64_t targetHeight = target->GetHeight();
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t width = targetWidth;
    std::int64_t height = targetHeight;
    if (rect)
    {
        left = rect->m_left;
        top = rect->m_top;
        // Signed sizes: an upside-down rectangle must not wrap to a huge unsigned one.
        width = std::min<std::int64_t>(std::int64_t{rect->m_right} + 1, targetWidth) - left;
        // The right and bottom edges of the rectangle are inclusive, hence the added 1. Top 10 and
        // bottom 19 give min(20, 480) - 10 = 10 rows on a 480-line target, while a bottom of 600
        // is cut to 480 and gives 470.
        height = std::min<std::int64_t>(std::int64_t{rect->m_bottom} + 1, targetHeight) - top;
        if (left < 0 || top < 0 || left >= targetWidth || top >= targetHeight || width <= 0 || height <= 0)
        {
            return nullptr;
        }
    }
    const RECT area{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + width),
                    static_cast<LONG>(top + height)};
    D3DLOCKED_RECT locked{};
    if (FAILED(surface->LockRect(&locked, &area, D3DLOCK_READONLY)))
    {
        return nullptr;
    }
    auto* pixels = new NiPixelData(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), *format, 1);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * pixels->GetPixelStride();
    // The copy below writes height full rows, so a smaller buffer would be overrun. The surface
    // must be unlocked on this way out too.
    if (pixels->GetTotalSizeInBytes() < rowBytes * static_cast<std::size_t>(height))
    {
        surface->UnlockRect();
        delete pixels;
        return nullptr;
    }
    const auto* source = static_cast<const std::uint8_t*>(locked.pBits);
    std::uint8_t* destination = pixels->GetPixels(0);
    for (std::int64_t row = 0; row < height; ++row)
    {
        // Copied row by row because the locked surface may pad its lines: 100 pixels of 4 bytes
        // take 400 bytes, but Pitch may be 512. The destination rows are packed tightly.
        std::memcpy(destination + row * rowBytes, source + row * locked.Pitch, rowBytes);
    }
    surface->UnlockRect();
    return pixels;
}

std::uint32_t NiDX9Renderer::CurrentTargetBitsPerPixel() const
{
    const PixelFormat* format = m_pkCurrentTarget ? m_pkCurrentTarget->GetPixelFormat() : nullptr;
    return format ? format->m_ucBitsPerPixel : 0;
}

void NiDX9Renderer::StoreBackgroundColorA(const NiColorA& color)
{
    // Clamps first, then cuts off the fraction: 0.5 gives 127.5 and is stored as 127.
    auto byte = [](float value) { return static_cast<DWORD>(std::clamp(value, 0.0f, 1.0f) * 255.0f); };
    // Packed as D3DCOLOR, alpha on top. Alpha 1, red 0.5, green 0 and blue 1 become 0xFF7F00FF,
    // and ReadBackgroundColor then returns red as 127 / 255, about 0.498.
    m_uiBackground = (byte(color.a) << 24) | (byte(color.r) << 16) | (byte(color.g) << 8) | byte(color.b);
}

void NiDX9Renderer::StoreBackgroundColor(const NiColor& color)
{
    StoreBackgroundColorA(NiColorA(color.r, color.g, color.b, 1.0f));
}

NiColorA& NiDX9Renderer::ReadBackgroundColor(NiColorA& color) const
{
    color.a = static_cast<float>((m_uiBackground >> 24) & 0xFF) / 255.0f;
    color.r = static_cast<float>((m_uiBackground >> 16) & 0xFF) / 255.0f;
    color.g = static_cast<float>((m_uiBackground >> 8) & 0xFF) / 255.0f;
    color.b = static_cast<float>(m_uiBackground & 0xFF) / 255.0f;
    return color;
}

bool NiDX9Renderer::ReadCullSwap() const
{
    return m_spRenderState && m_spRenderState->ReadCullSwap();
}

bool NiDX9Renderer::StoreCullSwap(bool swap)
{
    if (!m_spRenderState)
    {
        return false;
    }
    // The projection does not follow at once: its mirroring is worked out from this value when
    // LoadCameraSetup next runs.
    m_spRenderState->WriteCullSwap(swap);
    return true;
}

// Sets the view, projection and viewport on the device and keeps the values that later steps need.
// If the device is not ready nothing changes, so the camera has to be loaded again afterwards.
void NiDX9Renderer::LoadCameraSetup(const NiPoint3& location, const NiPoint3& direction, const NiPoint3& up,
                                    const NiPoint3& right, const Frustum& frustum, const ViewportRect& port,
                                    const float* clipPlane)
{
    if (!TestDeviceReady())
    {
        return;
    }
    // Points are row vectors here, so the axes stand in the columns and the last row moves the
    // camera to the origin. At (5, 0, 0) looking along +x the depth entry is -5, and a point at x
    // = 8 gets depth 8 - 5 = 3.
    m_kView = D3DMATRIX{{{right.x, up.x, direction.x, 0.0f},
                         {right.y, up.y, direction.y, 0.0f},
                         {right.z, up.z, direction.z, 0.0f},
                         {-(right * location), -(up * location), -(direction * location), 1.0f}}};
    // Uses the transposed axes with the location as the last row. That is the inverse only while
    // the three axes are perpendicular and of unit length.
    m_kInverseView = D3DMATRIX{{{right.x, right.y, right.z, 0.0f},
                                {up.x, up.y, up.z, 0.0f},
                                {direction.x, direction.y, direction.z, 0.0f},
                                {location.x, location.y, location.z, 1.0f}}};
    m_pkDevice->SetTransform(D3DTS_VIEW, &m_kView);
    m_kWorldRight = right;
    m_kWorldUp = up;
    m_kModelRight = right;
    m_kModelUp = up;

    const float l = frustum.m_fLeft;
    const float r = frustum.m_fRight;
    const float t = frustum.m_fTop;
    const float b = frustum.m_fBottom;
    const float n = frustum.m_fNear;
    const float f = frustum.m_fFar;
    const float w = r - l;
    const float h = t - b;
    // The far and near distances must differ, as must left and right, and top and bottom: all
    // three differences are divided by.
    const float d = 1.0f / (f - n);
    // Mirrors x to match swapped culling, since a mirror image reverses the winding of every
    // triangle. It has to multiply both the x scale and the x offset.
    const float s = ReadCullSwap() ? -1.0f : 1.0f;
    if (frustum.m_bOrtho)
    {
        // Maps depth from near..far to 0..1. With near 1 and far 5, d is 0.25: depth 1 gives 0.25
        // - 0.25 = 0 and depth 5 gives 1.25 - 0.25 = 1.
        m_kProjection = D3DMATRIX{{{2.0f * s / w, 0.0f, 0.0f, 0.0f},
                                   {0.0f, 2.0f / h, 0.0f, 0.0f},
                                   {0.0f, 0.0f, d, 0.0f},
                                   {-s * (r + l) / w, -(t + b) / h, -n * d, 1.0f}}};
    }
    else
    {
        // The frustum sides are measured at distance 1, so near does not appear in the scales. The
        // 1 in the third row copies depth into w for the division. With near 1 and far 5, depth 1
        // gives 1.25 - 1.25 = 0, and depth 5 gives (6.25 - 1.25) / 5 = 1.
        m_kProjection = D3DMATRIX{{{2.0f * s / w, 0.0f, 0.0f, 0.0f},
                                   {0.0f, 2.0f / h, 0.0f, 0.0f},
                                   {-s * (r + l) / w, -(t + b) / h, f * d, 1.0f},
                                   {0.0f, 0.0f, -f * n * d, 0.0f}}};
    }
    m_fScreenNear = n;
    m_fScreenDepthRange = f - n;
    if (frustum.m_bOrtho)
    {
        m_fProjection33 = f * d;
        m_fProjection43 = f * (-n * d);
    }
    else
    {
        m_fProjection33 = f * d;
        m_fProjection43 = -f * n * d;
        if (clipPlane)
        {
            // Used for a perspective frustum only, and before the SetTransform below, so that a
            // change to m_kProjection still reaches the device.
            ApplyClipPlane(clipPlane);
        }
    }
    m_pkDevice->SetTransform(D3DTS_PROJECTION, &m_kProjection);

    const float targetWidth = static_cast<float>(CurrentTargetWidth());
    const float targetHeight = static_cast<float>(CurrentTargetHeight());
    // The renderer's own viewport record belongs to the clears; the camera's goes to the device.
    D3DVIEWPORT9 viewport{};
    // The port is in fractions with y up, so the upper edge is measured from 1. On 640 by 480, a
    // port with left 0, right 0.5, top 1 and bottom 0.5 gives a viewport at (0, 0) of 320 by 240.
    viewport.X = static_cast<DWORD>(targetWidth * port.m_left);
    viewport.Y = static_cast<DWORD>(targetHeight * (1.0f - port.m_top));
    viewport.Width = static_cast<DWORD>((port.m_right - port.m_left) * targetWidth);
    viewport.Height = static_cast<DWORD>((port.m_top - port.m_bottom) * targetHeight);
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 1.0f;
    m_pkDevice->SetViewport(&viewport);
    // A target without a size would mean dividing by zero; the matrix from the last valid target
    // is then kept.
    if (targetWidth > 0.0f && targetHeight > 0.0f)
    {
        // Turns pixel positions into 0..1 with y up, including a half-pixel shift. On 640 by 480
        // the position (0.5, 0.5) maps to (0, 1), and (640.5, 480.5) maps to (1, 0).
        m_kPixelToViewport = NiD3DRendererServices::Identity();
        m_kPixelToViewport.m[0][0] = 1.0f / targetWidth;
        m_kPixelToViewport.m[1][1] = -1.0f / targetHeight;
        m_kPixelToViewport.m[3][0] = -0.5f / targetWidth;
        m_kPixelToViewport.m[3][1] = 1.0f + 0.5f / targetHeight;
    }
    if (m_spRenderState)
    {
        m_spRenderState->WriteFogRange(n, f);
    }
}

const PixelFormat* NiDX9Renderer::PickTexturePixelFormat(const TexturePrefs& prefs)
{
    return m_pkTextures ? m_pkTextures->PickTexturePixelFormat(prefs) : nullptr;
}

bool NiDX9Renderer::PreloadTexture(NiTexture* texture, bool first, bool second)
{
    return m_pkTextures && m_pkTextures->PreloadTexture(texture, first, second);
}

bool NiDX9Renderer::DropAllTextureData(bool)
{
    // Without a texture part there is nothing left to drop, which counts as success; the methods
    // that make data answer false in the same situation.
    return !m_pkTextures || m_pkTextures->DropAllTextureData();
}

bool NiDX9Renderer::DropTextureData(NiTexture* texture)
{
    return !m_pkTextures || m_pkTextures->DropTextureData(texture);
}

bool NiDX9Renderer::StoreMipmapSkip(std::uint32_t levels)
{
    // A static call that works without m_pkTextures; the setting does not belong to a single
    // renderer.
    return NiDX9RendererTextures::StoreMipmapSkip(levels);
}

std::uint32_t NiDX9Renderer::ReadMipmapSkip() const
{
    return NiDX9RendererTextures::ReadMipmapSkip();
}

bool NiDX9Renderer::MakeSourceTextureData(NiSourceTexture* texture)
{
    return m_pkTextures && m_pkTextures->MakeSourceTextureData(texture);
}

bool NiDX9Renderer::MakeSourceCubeMapData(NiSourceCubeMap* cubeMap)
{
    return m_pkTextures && m_pkTextures->MakeSourceCubeMapData(cubeMap);
}

NiDX9Direct3DTexture* NiDX9Renderer::WrapDirect3DTexture(IDirect3DBaseTexture9* texture)
{
    return m_pkTextures ? m_pkTextures->WrapDirect3DTexture(texture) : nullptr;
}

bool NiDX9Renderer::RebindDirect3DTexture(NiTexture* texture, IDirect3DBaseTexture9* d3dTexture)
{
    return m_pkTextures && m_pkTextures->RebindDirect3DTexture(texture, d3dTexture);
}

// Rendered targets and the draw path are other parts of the renderer; until they exist these
// answer as a renderer without them: nothing made, nothing drawn.

bool NiDX9Renderer::MakeBltSourceData(NiBltSource* source)
{
    if (!source)
    {
        return false;
    }
    // Taken before the test for existing data, so two threads asking for the same source cannot
    // both build it.
    RendererLockGuard guard(TextureLock());
    if (source->GetRendererData())
    {
        return true;
    }
    NiDX9RenderTarget* target = m_pkDefaultTarget.get();
    if (!target || !target->GetPixelFormat())
    {
        return false;
    }
    // Surfaces are copied onto targets as they are: they take the back buffer's format.
    return NiDX9BltSourceData::Build(source, m_pkDevice, *target->GetPixelFormat(), target->GetD3DFormat()) != nullptr;
}

void NiDX9Renderer::DropAllBltSourceData()
{
    std::lock_guard<std::recursive_mutex> lock(NiBltSource::ListLock());
    // Goes through every source on the shared list, whether or not this renderer prepared it, and
    // holds the list lock for the whole walk.
    for (NiBltSource* source = NiBltSource::GetListHead(); source; source = source->GetListNext())
    {
        source->SetRendererData(nullptr);
    }
}

void NiDX9Renderer::CopyBltSourceToTarget(NiBltSource* source, const TargetRect* rect, std::uint32_t x, std::uint32_t y)
{
    if (!source || !m_pkCurrentTarget || !m_pkCurrentTarget->GetColorSurface() || !MakeBltSourceData(source))
    {
        return;
    }
    auto* data = dynamic_cast<NiDX9BltSourceData*>(source->GetRendererData());
    if (!data || !data->GetSurface())
    {
        return;
    }
    const std::int64_t width = data->GetWidth();
    const std::int64_t height = data->GetHeight();
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = width;
    std::int64_t bottom = height;
    if (rect)
    {
        // Right and bottom are exclusive here, unlike in CaptureTargetPixels: left 0 and right 10
        // copy 10 columns. Clamping both edges to the surface turns a rectangle outside it into an
        // empty one.
        left = std::clamp<std::int64_t>(rect->m_left, 0, width);
        right = std::clamp<std::int64_t>(rect->m_right, 0, width);
        top = std::clamp<std::int64_t>(rect->m_top, 0, height);
        bottom = std::clamp<std::int64_t>(rect->m_bottom, 0, height);
    }
    // Clipped against the target copied into (not the default one), so a position past its edge
    // leaves an empty rectangle rather than an upside-down one.
    const std::int64_t targetWidth = m_pkCurrentTarget->GetWidth();
    const std::int64_t targetHeight = m_pkCurrentTarget->GetHeight();
    // Shortens the source by what would hang over the target's edge. A source 100 wide placed at x
    // = 600 on a 640 target keeps min(100, 640 - 600) = 40 columns; at x = 700 the result is -60
    // and nothing is copied. The signed 64-bit values keep this from wrapping.
    right = std::min(right, left + targetWidth - static_cast<std::int64_t>(x));
    bottom = std::min(bottom, top + targetHeight - static_cast<std::int64_t>(y));
    if (right <= left || bottom <= top)
    {
        return;
    }
    const RECT area{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
                    static_cast<LONG>(bottom)};
    const POINT at{static_cast<LONG>(x), static_cast<LONG>(y)};
    m_pkDevice->UpdateSurface(data->GetSurface(), &area, m_pkCurrentTarget->GetColorSurface(), &at);
}

void NiDX9Renderer::DropGeometryData(NiGeometryData* data)
{
    if (!data || !m_pkGroupManager)
    {
        return;
    }
    RendererLockGuard guard(GeometryLock());
    // Queue entries for this data go first and under the same lock, so PackPreloadQueue cannot
    // later meet geometry that has been dropped.
    ForgetPrePackObjects(data, nullptr);
    // A false answer means no group took care of the record, so it is deleted here. The screen
    // texture and polygon methods below follow the same pattern.
    if (!m_pkGroupManager->DetachGeometry(data, nullptr))
    {
        DeleteOrphanRecord(data);
    }
}

void NiDX9Renderer::DropMaterialData(NiMaterialProperty* material)
{
    if (m_spRenderState)
    {
        m_spRenderState->DropMaterialRecord(material);
    }
}

bool NiDX9Renderer::DropEffectData(NiDynamicEffect* effect)
{
    // Called from the effect's destructor: its type can no longer be asked.
    if (m_spLightManager && effect)
    {
        m_spLightManager->ForgetDeletedEffect(effect);
    }
    // True even if there was nothing to forget.
    return true;
}

void NiDX9Renderer::DropScreenTextureData(NiScreenTexture* texture)
{
    if (texture && m_pkGroupManager)
    {
        RendererLockGuard guard(GeometryLock());
        if (!m_pkGroupManager->DetachScreenTexture(texture))
        {
            DeleteOrphanRecord(texture);
        }
    }
}
void NiDX9Renderer::DropScreenPolygonData(NiScreenPolygon* polygon)
{
    if (polygon && m_pkGroupManager)
    {
        RendererLockGuard guard(GeometryLock());
        if (!m_pkGroupManager->DetachScreenPolygon(polygon))
        {
            DeleteOrphanRecord(polygon);
        }
    }
}

bool NiDX9Renderer::MakeRenderedTextureData(NiRenderedTexture* texture)
{
    if (!texture)
    {
        return false;
    }
    // Existing renderer data counts as success and is not rebuilt, so the call can be repeated
    // freely.
    if (texture->GetRendererData())
    {
        return true;
    }
    NiDX9RenderedTextureData* data = NiDX9RenderedTextureData::Build(texture, this);
    if (!data)
    {
        return false;
    }
    // The map stores a plain pointer, so ForgetRenderedTexture has to be called before the data
    // goes.
    m_kRenderedTextures[texture] = data;
    return true;
}

bool NiDX9Renderer::MakeRenderedCubeMapData(NiRenderedCubeMap* cubeMap)
{
    if (!cubeMap)
    {
        return false;
    }
    if (cubeMap->GetRendererData())
    {
        return true;
    }
    NiDX9RenderedCubeMapData* data = NiDX9RenderedCubeMapData::Build(cubeMap, this);
    if (!data)
    {
        return false;
    }
    // Kept under the cube map's address; ForgetRenderedCubeMap must remove the entry when the data
    // goes.
    m_kRenderedCubeMaps[cubeMap] = data;
    return true;
}

void NiDX9Renderer::ForgetRenderedTexture(const NiDX9RenderedTextureData* data)
{
    // Found by its data, not its texture: the data goes while its texture is being destroyed, when
    // the texture is no longer a rendered texture to cast to.
    std::erase_if(m_kRenderedTextures, [data](const auto& entry) { return entry.second == data; });
}

void NiDX9Renderer::ForgetRenderedCubeMap(NiRenderedCubeMap* cubeMap, const NiDX9RenderedCubeMapData* data)
{
    const auto found = m_kRenderedCubeMaps.find(cubeMap);
    // The data is compared as well as the key: if the cube map has been given new data since, the
    // late farewell of the old data must not erase the new entry.
    if (found != m_kRenderedCubeMaps.end() && found->second == data)
    {
        m_kRenderedCubeMaps.erase(found);
    }
}

// Must be called while the target and its surface still exist. It first clears the target from the
// extra colour slots, then puts the default target back if this one was current or bound in slot
// 0.
void NiDX9Renderer::ForgetRenderTarget(NiDX9RenderTarget* target)
{
    if (!target || !m_pkDevice)
    {
        return;
    }
    NiDX9RenderTarget::BindingRecord& bindings = NiDX9RenderTarget::Bindings();
    for (std::uint32_t index = 1; index < NiDX9RenderTarget::MAX_COLOR_TARGETS; ++index)
    {
        // The null test matters: an empty slot holds null and would otherwise match a target
        // without a colour surface.
        if (target->GetColorSurface() && bindings.m_apkColor[index] == target->GetColorSurface())
        {
            NiDX9RenderTarget::UnbindAt(m_pkDevice, index);
        }
    }
    // The pointer and the surface are both checked because either one alone would be left dangling
    // once the target is destroyed.
    if (m_pkCurrentTarget == target ||
        (target->GetColorSurface() && bindings.m_apkColor[0] == target->GetColorSurface()))
    {
        m_pkCurrentTarget = m_pkDefaultTarget.get();
        if (!m_pkDefaultTarget || !m_pkDefaultTarget->BindAt(m_pkDevice, 0))
        {
            // The device keeps the target's surface until something else is bound; the record
            // must not claim a surface that is about to go.
            bindings.m_apkColor[0] = nullptr;
            bindings.m_pkDepthStencil = nullptr;
        }
    }
}

// Does nothing: this call prepares no device data for a palette.
void NiDX9Renderer::MakePaletteData(NiPalette*) {}
