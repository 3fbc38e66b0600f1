/*
 * Finds the object and the world point under a screen position by drawing a small window around
 * it, with a separate colour for each object. BeginPick narrows the camera to that window and
 * opens a frame, AssignColor hands out the colours while the scene is drawn, and EndPick reads the
 * centre pixel, looks up its object and restores the camera. With depth on, a second float target
 * supplies the distance for the world point. A BeginPick that returned true needs its EndPick,
 * since the camera, the bound targets and the open frame stay changed in between. After a device
 * loss picking is refused until OnDeviceLost(false) succeeds.
 */
#include "base/graphic/utilities/ColorPicker.h"

#include "base/utils/LogFormat.h"
#include "engine/renderer/targets/NiDX9TextureRenderTarget.h"
#include "engine/renderer/textures/NiDX9Direct3DTexture.h"
#include "engine/renderer/textures/NiDX9TextureData.h"

#include <cstring>

namespace
{
// The picked position lies this many pixels in from the left and top edges of the target.
// ReadCentre uses the fixed pixel (16, 16), so the target size cannot be changed without it.
constexpr float kHalfWindow = ColorPicker::kTargetSize / 2.0f;

// Clears the caller's pointer as well, so a second call, such as the destructor's after a device
// loss, does nothing.
void ReleaseTexture(IDirect3DTexture9*& texture)
{
    if (texture)
    {
        texture->Release();
        texture = nullptr;
    }
}

// Copies level 0 of a render-target texture into a system-memory one and reads 4 bytes at
// (16, 16); false when a step fails.
bool ReadCentre(IDirect3DDevice9* device, IDirect3DTexture9* target, IDirect3DTexture9* copy, void* value)
{
    if (!device || !target || !copy)
    {
        return false;
    }
    IDirect3DSurface9* from = nullptr;
    IDirect3DSurface9* to = nullptr;
    target->GetSurfaceLevel(0, &from);
    copy->GetSurfaceLevel(0, &to);
    bool read = from && to && SUCCEEDED(device->GetRenderTargetData(from, to));
    if (from)
    {
        from->Release();
    }
    if (to)
    {
        to->Release();
    }
    // Right and bottom are exclusive, so this locks exactly one pixel.
    const RECT centre{16, 16, 17, 17};
    D3DLOCKED_RECT locked{};
    if (!read || FAILED(copy->LockRect(0, &locked, &centre, D3DLOCK_READONLY)))
    {
        return false;
    }
    // Both targets are read as 32-bit pixels, a packed colour or one float. On failure the value
    // is not written, so the caller's starting value stands.
    std::memcpy(value, locked.pBits, 4);
    copy->UnlockRect(0);
    return true;
}
} // namespace

ColorPicker::ColorPicker(NiDX9Renderer* renderer, bool withDepth) : m_spRenderer(renderer), m_withDepth(withDepth)
{
    if (!m_spRenderer)
    {
        return;
    }
    m_device = m_spRenderer->GetD3DDevice();
    if (m_device)
    {
        // The picker keeps its own reference to the device, given back in the destructor.
        m_device->AddRef();
    }
    // The screen size is taken once, here; BeginPick reads its x and y as pixels of a screen of
    // this size.
    m_screenWidth = m_spRenderer->CurrentTargetWidth();
    m_screenHeight = m_spRenderer->CurrentTargetHeight();
    m_colors.reserve(997);
    if (!CreateTargets())
    {
        LogConsoleFormat(LOGSOURCE(), L"ColorPicker: the pick targets could not be made");
    }
}

ColorPicker::~ColorPicker()
{
    // This comes first because it still needs the renderer, which must forget the depth target
    // before it is deleted.
    ReleaseDepthTarget();
    ReleaseTexture(m_depthCopy);
    ReleaseTexture(m_pickCopy);
    ReleaseTexture(m_pickSurface);
    m_spPickTarget = nullptr;
    m_spCamera = nullptr;
    if (m_device)
    {
        m_device->Release();
    }
    m_colors.clear();
}

// The pointer is borrowed from the engine texture. Whoever stores it must add a reference, as
// CreateTargets and OnDeviceLost do.
IDirect3DTexture9* ColorPicker::PickTargetTexture() const
{
    const auto* data =
        m_spPickTarget ? static_cast<const NiDX9TextureData*>(m_spPickTarget->GetRendererData()) : nullptr;
    IDirect3DBaseTexture9* texture = data ? data->Direct3DTexture() : nullptr;
    return texture && texture->GetType() == D3DRTYPE_TEXTURE ? static_cast<IDirect3DTexture9*>(texture) : nullptr;
}

bool ColorPicker::CreateTargets()
{
    if (!m_device)
    {
        return false;
    }
    m_spPickTarget = NiRenderedTexture::CreateForRenderer(kTargetSize, kTargetSize, m_spRenderer);
    m_pickSurface = PickTargetTexture();
    D3DSURFACE_DESC desc{};
    if (!m_pickSurface || FAILED(m_pickSurface->GetLevelDesc(0, &desc)))
    {
        // No reference has been added yet at this point, so the pointer is only cleared and not
        // released.
        m_pickSurface = nullptr;
        return false;
    }
    m_pickSurface->AddRef();
    m_pickFormat = desc.Format;
    if ((desc.Width > 1 || desc.Height > 1) &&
        FAILED(m_device->CreateTexture(desc.Width, desc.Height, 1, 0, desc.Format, D3DPOOL_SYSTEMMEM, &m_pickCopy,
                                       nullptr)))
    {
        m_pickCopy = nullptr;
    }
    if (!m_pickCopy)
    {
        return false;
    }
    if (!m_withDepth)
    {
        return true;
    }
    // Only made when depth is wanted. Like m_pickCopy it lives in system memory, which outlasts a
    // device reset, so OnDeviceLost leaves both alone.
    if (FAILED(m_device->CreateTexture(desc.Width, desc.Height, 1, 0, D3DFMT_R32F, D3DPOOL_SYSTEMMEM, &m_depthCopy,
                                       nullptr)))
    {
        m_depthCopy = nullptr;
        return false;
    }
    return CreateDepthTarget();
}

// Runs at construction and again after a device loss. The engine's texture object survives the
// loss, so the first run wraps the new Direct3D texture and later runs bind it into the existing
// object.
bool ColorPicker::CreateDepthTarget()
{
    if (FAILED(m_device->CreateTexture(kTargetSize, kTargetSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT,
                                       &m_depthSurface, nullptr)))
    {
        m_depthSurface = nullptr;
        return false;
    }
    // The engine texture takes over one reference; the picker keeps its own.
    m_depthSurface->AddRef();
    if (!m_spDepthTexture)
    {
        m_spDepthTexture = m_spRenderer->WrapDirect3DTexture(m_depthSurface);
        if (!m_spDepthTexture)
        {
            // Two references exist here: the first release takes back the one meant for the
            // engine, and ReleaseTexture gives up the picker's own.
            m_depthSurface->Release();
            ReleaseTexture(m_depthSurface);
            return false;
        }
    }
    else if (!m_spRenderer->RebindDirect3DTexture(m_spDepthTexture, m_depthSurface))
    {
        m_depthSurface->Release();
        ReleaseTexture(m_depthSurface);
        return false;
    }
    m_depthTarget.reset(NiDX9TextureRenderTarget::Create(m_depthSurface, nullptr, m_spRenderer->GetTargetDepthRule()));
    return m_depthTarget != nullptr;
}

// The renderer forgets the target before it is deleted, or it would keep a dangling pointer. The
// default-pool texture must lose all its references before the device can be reset, so the
// engine's data goes as well as the picker's pointer.
void ColorPicker::ReleaseDepthTarget()
{
    if (m_depthTarget)
    {
        m_spRenderer->ForgetRenderTarget(m_depthTarget.get());
        m_depthTarget.reset();
    }
    if (m_spDepthTexture)
    {
        m_spRenderer->DropTextureData(m_spDepthTexture);
    }
    ReleaseTexture(m_depthSurface);
}

// Every false return leaves the camera's frustum as it was and m_spCamera null, so an EndPick that
// follows returns null at once.
bool ColorPicker::BeginPick(NiCamera* camera, std::uint32_t x, std::uint32_t y)
{
    m_spCamera = camera;
    if (!camera)
    {
        return false;
    }
    m_colors.clear();
    m_nextColor = kFirstColor;
    if (m_lost || !m_pickCopy || m_screenWidth == 0 || m_screenHeight == 0)
    {
        m_spCamera = nullptr;
        return false;
    }
    m_savedFrustum = camera->GetViewFrustum();
    const Frustum& saved = m_savedFrustum;
    // The width of one screen pixel on the view plane. With edges at -1 and 1 and a width of 800
    // it is 0.0025; for x = 400 and a half window of 16, the pick frustum runs from -0.04 to 0.04.
    const float pixel = (saved.m_fRight - saved.m_fLeft) / static_cast<float>(m_screenWidth);
    // Keeps the position as fractions of the screen for EndPick. V is turned over because y counts
    // downwards while the camera's up axis points upwards.
    m_pickU = static_cast<float>(x) / static_cast<float>(m_screenWidth);
    m_pickV = 1.0f - static_cast<float>(y) / static_cast<float>(m_screenHeight);
    Frustum pick = saved;
    pick.m_fLeft = static_cast<float>(x) * pixel - kHalfWindow * pixel + saved.m_fLeft;
    pick.m_fRight = pick.m_fLeft + 2.0f * kHalfWindow * pixel;
    // The screen's top edge is derived from the right edge and the aspect ratio, so pixels are
    // equally high and wide. At 800 x 600 with a right edge of 1 it is 0.75; y = 300 then gives
    // 0.75 - (0.75 - 0.04) = 0.04.
    pick.m_fTop = (static_cast<float>(m_screenHeight) / static_cast<float>(m_screenWidth)) * saved.m_fRight -
                  (static_cast<float>(y) * pixel - kHalfWindow * pixel);
    pick.m_fBottom = pick.m_fTop - 2.0f * kHalfWindow * pixel;
    pick.m_bOrtho = 0;
    // Targets are bound before the camera is touched, so a failure only has to unbind them.
    if (m_spRenderer->IsDeviceLost() || !m_spRenderer->BindDrawTarget(m_spPickTarget) ||
        (m_withDepth && !m_spRenderer->SetRenderTargetAt(1, m_depthTarget.get())))
    {
        m_spRenderer->BindDrawTarget(nullptr);
        m_spCamera = nullptr;
        return false;
    }
    ApplyFrustumToCamera(pick, *camera);
    camera->UpdateTree(0.0f);
    m_spRenderer->LoadCameraSetup(camera->GetWorldLocation(), camera->GetWorldDirection(), camera->GetWorldUpVector(),
                                  camera->GetWorldRightVector(), camera->GetViewFrustum(), ViewportRect{}, nullptr);
    // Colour 0 is "no object" whatever background the scene uses.
    NiColorA background;
    m_spRenderer->ReadBackgroundColor(background);
    m_spRenderer->StoreBackgroundColorA(NiColorA(0.0f, 0.0f, 0.0f, 0.0f));
    m_spRenderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_ZBUFFER);
    m_spRenderer->StoreBackgroundColorA(background);
    m_spRenderer->OpenFrame();
    return true;
}

NiColorA ColorPicker::AssignColor(NiAVObject* object)
{
    const std::uint32_t color = m_nextColor;
    // Each byte becomes one channel, and an 8-bit target stores it back unchanged: 0x010203 is
    // drawn as 1/255, 2/255, 3/255 and read again as 0x010203.
    const NiColorA result(static_cast<float>((color >> 16) & 255) / 255.0f,
                          static_cast<float>((color >> 8) & 255) / 255.0f, static_cast<float>(color & 255) / 255.0f,
                          1.0f);
    // While the device is lost nothing is recorded and the same colour is handed out again, so
    // drawing code can go on without a check.
    if (!m_lost)
    {
        m_colors[color] = object;
        m_nextColor = color + kFirstColor;
    }
    return result;
}

// Needs m_spCamera to be set, so EndPick calls it before letting the camera go. It also brings
// back the camera's own viewport in place of the one used for the pick.
void ColorPicker::RestoreCamera()
{
    NiCamera* camera = m_spCamera;
    camera->SetViewFrustum(m_savedFrustum);
    camera->UpdateTree(0.0f);
    m_spRenderer->LoadCameraSetup(camera->GetWorldLocation(), camera->GetWorldDirection(), camera->GetWorldUpVector(),
                                  camera->GetWorldRightVector(), camera->GetViewFrustum(), camera->GetViewPort(),
                                  nullptr);
}

NiAVObject* ColorPicker::EndPick(NiPoint3& worldPoint)
{
    if (!m_spCamera || m_lost)
    {
        return nullptr;
    }
    // This marker stays in place when depth is off or cannot be read; callers compare against
    // kNoPoint before using the point.
    worldPoint = NiPoint3(kNoPoint, kNoPoint, kNoPoint);
    // The frame is closed and the targets unbound before their contents are read back.
    m_spRenderer->CloseFrame();
    if (m_withDepth)
    {
        m_spRenderer->SetRenderTargetAt(1, nullptr);
    }
    m_spRenderer->BindDrawTarget(nullptr);

    NiAVObject* result = nullptr;
    std::uint32_t pixel = 0;
    if (ReadCentre(m_device, m_pickSurface, m_pickCopy, &pixel))
    {
        const bool readable = m_pickFormat == D3DFMT_A8R8G8B8 || m_pickFormat == D3DFMT_X8R8G8B8;
        // The mask removes alpha, leaving the number AssignColor used as the key. A target in
        // another format is looked up as 0, which stands for no object, so the result is null.
        const auto found = m_colors.find(readable ? pixel & 0xFFFFFFu : 0u);
        result = found != m_colors.end() ? found->second : nullptr;
    }
    float depth = 0.0f;
    if (m_withDepth && ReadCentre(m_device, m_depthSurface, m_depthCopy, &depth))
    {
        const Frustum& frustum = m_savedFrustum;
        // The saved frustum is used because U and V are fractions of the whole screen, not of the
        // pick window. With edges at -1 and 1, U = 0.75 and a depth of 100 give (1.5 - 1) * 100 *
        // 2 / 2 = 50 units to the right.
        const float viewX = (2.0f * m_pickU - 1.0f) * depth * (frustum.m_fRight - frustum.m_fLeft) / 2.0f;
        const float viewY = (2.0f * m_pickV - 1.0f) * depth * (frustum.m_fTop - frustum.m_fBottom) / 2.0f;
        const NiCamera& camera = *m_spCamera;
        worldPoint = camera.GetWorldLocation() + camera.GetWorldRightVector() * viewX +
                     camera.GetWorldUpVector() * viewY + camera.GetWorldDirection() * depth;
    }
    RestoreCamera();
    m_spCamera = nullptr;
    return result;
}

// Called with true before the device is reset and with false afterwards. A false result means that
// a target is still missing and the picker remains unusable; the call can be repeated.
bool ColorPicker::OnDeviceLost(bool lost)
{
    if (lost)
    {
        ReleaseTexture(m_pickSurface);
        if (m_withDepth)
        {
            ReleaseDepthTarget();
        }
        m_lost = true;
        return true;
    }
    ReleaseTexture(m_pickSurface);
    // The engine may hold a different Direct3D texture after the reset, so the pointer is fetched
    // again instead of being kept.
    m_pickSurface = PickTargetTexture();
    if (!m_pickSurface)
    {
        return false;
    }
    m_pickSurface->AddRef();
    // The picker stays lost until every target is back.
    if (m_withDepth && !m_depthTarget && !CreateDepthTarget())
    {
        return false;
    }
    m_lost = false;
    return true;
}
