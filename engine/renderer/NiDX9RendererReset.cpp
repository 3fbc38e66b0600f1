// Device loss, reset and recreation of the Direct3D renderer.
#include "engine/main/textures/NiRenderedCubeMap.h"
#include "engine/main/textures/NiRenderedTexture.h"
#include "engine/renderer/NiD3DDefaultShader.h"
#include "engine/renderer/NiDX9LightManager.h"
#include "engine/renderer/NiDX9RenderState.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/buffers/NiDX9IndexBufferManager.h"
#include "engine/renderer/buffers/NiDX9VertexBufferManager.h"
#include "engine/renderer/buffers/NiGeometryGroup.h"
#include "engine/renderer/shaders/NiD3DShaderInterface.h"
#include "engine/renderer/targets/NiDX9ImplicitRenderTarget.h"
#include "engine/renderer/textures/NiDX9RenderedCubeMapData.h"
#include "engine/renderer/textures/NiDX9RenderedTextureData.h"

#include <algorithm>
#include <vector>

// Brings a lost Direct3D 9 device back and moves a working one to new presentation settings.
// TestDeviceReady polls the device and resets it once the device allows that; Recreate resets with
// new parameters and falls back to the former ones. Both go through RunDeviceReset, which releases
// what would block the reset, resets, and then rebuilds targets, textures and states. The two
// callers, not RunDeviceReset, keep m_bDeviceLost up to date. Other code takes part through two
// lists of callbacks, which are copied before they are run.
bool NiDX9Renderer::TestDeviceReady()
{
    if (!m_pkDevice)
    {
        return false;
    }
    const HRESULT level = m_pkDevice->TestCooperativeLevel();
    if (level == D3DERR_DEVICENOTRESET)
    {
        const bool reset = RunDeviceReset();
        // After a failed reset the flag stays set, and the next call tries again for as long as
        // the device reports this state.
        m_bDeviceLost = !reset;
        return reset;
    }
    if (level == D3DERR_DEVICELOST)
    {
        // The callbacks hear of a loss once, when it is first seen, and not at every poll.
        if (m_bDeviceLost)
        {
            return false;
        }
        m_bDeviceLost = true;
        // A copy: a notification may remove itself.
        const auto notifications = m_kLostNotifications;
        for (const auto& [notify, userData] : notifications)
        {
            // A callback that returns false keeps the later ones from being told.
            if (!notify(userData))
            {
                break;
            }
        }
        return false;
    }
    // The lost flag needs no clearing here: a lost device first reports that it can be reset, and
    // that branch clears it.
    return true;
}

// Reads the wanted settings from m_kPresent, so a caller that changes them must do so first. A
// false return can come before or after the device's own Reset.
bool NiDX9Renderer::RunDeviceReset()
{
    if (!m_pkDevice || !m_pkDefaultTarget)
    {
        return false;
    }
    // Direct3D 9 refuses a Reset while resources in the default pool still exist, so all the
    // releasing down to the callbacks comes before it.
    m_spLightManager->DropAllLights();
    m_spIndexBuffers->ReleaseDeviceObjects();
    m_spVertexBuffers->ReleaseDeviceObjects();
    // Starts at 1 because Direct3D 9 does not let colour target 0 be set to null.
    for (std::uint32_t index = 1; index < NiDX9RenderTarget::MAX_COLOR_TARGETS; ++index)
    {
        NiDX9RenderTarget::UnbindAt(m_pkDevice, index);
    }
    // Rendered data go (their targets with them, the default one bound again) while the default
    // target still has its surfaces; the textures wait, held, for their new data.
    for (const auto& [texture, data] : m_kRenderedTextures)
    {
        // These lists are members and are emptied only once the new data have been requested.
        // After a failed reset the next attempt therefore still knows which textures lost their
        // data.
        m_kTexturesAwaitingData.emplace_back(texture);
    }
    for (const auto& [cubeMap, data] : m_kRenderedCubeMaps)
    {
        m_kCubeMapsAwaitingData.emplace_back(cubeMap);
    }
    // Separate from the loops above, so that the maps are not being walked while the data are
    // dropped.
    for (NiRenderedTexture* texture : m_kTexturesAwaitingData)
    {
        texture->SetRendererData(nullptr);
    }
    for (NiRenderedCubeMap* cubeMap : m_kCubeMapsAwaitingData)
    {
        cubeMap->SetRendererData(nullptr);
    }
    m_pkDefaultTarget->LoseDevice();
    for (NiD3DShaderInterface* shader : m_kShaders)
    {
        shader->NoteDeviceLost();
    }
    m_pkDynamicGroup->ReleaseBuffers();
    // The device's own bindings would keep released buffers alive past the reset.
    for (std::uint32_t stream = 0; stream < m_uiMaxStreams; ++stream)
    {
        m_pkDevice->SetStreamSource(stream, nullptr, 0, 0);
    }
    m_pkDevice->SetIndices(nullptr);
    for (std::uint32_t stage = 0; stage < m_kCaps.MaxTextureBlendStages; ++stage)
    {
        m_spRenderState->BindTexture(stage, nullptr);
    }

    // One copy serves both rounds, so a callback told true before the reset is also told false
    // after it, even if the list changes in between.
    const auto resetNotifications = m_kResetNotifications;
    for (const auto& [notify, userData] : resetNotifications)
    {
        if (!notify(true, userData))
        {
            return false;
        }
    }
    // Reset may write actual values back, such as the size of the back buffer, so it works on a
    // copy that is kept only on success.
    D3DPRESENT_PARAMETERS parameters = m_kPresent;
    if (FAILED(m_pkDevice->Reset(&parameters)))
    {
        return false;
    }
    m_kPresent = parameters;
    m_pkDefaultTarget->SetPresentParameters(m_kPresent);
    ++m_uiResetCount;
    m_pkDefaultTarget->RestoreDevice(m_pkDevice);
    // Reset itself makes the back buffer colour target 0 again, so only the renderer's record of
    // the bindings has to follow.
    NiDX9RenderTarget::Bindings().m_apkColor[0] = m_pkDefaultTarget->GetColorSurface();
    NiDX9RenderTarget::Bindings().m_pkDepthStencil = m_pkDefaultTarget->GetDepthStencilSurface();
    m_pkCurrentTarget = m_pkDefaultTarget.get();
    if (!BuildTextureFormats())
    {
        return false;
    }
    // A texture the device now refuses stays without data: its owner finds no target.
    for (NiRenderedTexture* texture : m_kTexturesAwaitingData)
    {
        MakeRenderedTextureData(texture);
    }
    for (NiRenderedCubeMap* cubeMap : m_kCubeMapsAwaitingData)
    {
        MakeRenderedCubeMapData(cubeMap);
    }
    m_kTexturesAwaitingData.clear();
    m_kCubeMapsAwaitingData.clear();
    for (NiD3DShaderInterface* shader : m_kShaders)
    {
        shader->NoteDeviceReset();
    }
    // Reset returns the device's states to their defaults, so whatever was set before no longer
    // holds.
    m_spRenderState->ResetAllDeviceState();
    m_spLightManager->ResetLightingStates();
    for (const auto& [notify, userData] : resetNotifications)
    {
        if (!notify(false, userData))
        {
            return false;
        }
    }
    return true;
}

// Returns 2 when the device runs with the requested settings, 1 when it went back to the former
// ones, and 0 when the request was refused or neither reset worked.
std::uint32_t NiDX9Renderer::Recreate(std::uint32_t width, std::uint32_t height, std::uint32_t useFlags, HWND window,
                                      std::uint32_t frameBufferFormat, D3DFORMAT depthStencilFormat,
                                      std::uint32_t presentationInterval, std::uint32_t swapEffect,
                                      std::uint32_t frameBufferMode, std::uint32_t backBufferCount,
                                      std::uint32_t refreshRate)
{
    if (!m_pkDevice || !m_pkAdapterDesc || !m_pkDeviceDesc)
    {
        return 0;
    }
    const CreationParameters previousRequest = m_kCreation;
    const D3DPRESENT_PARAMETERS previous = m_kPresent;
    // Starts from the current request, so settings that are not among the arguments carry over.
    CreationParameters request = m_kCreation;
    request.m_uiWidth = width;
    request.m_uiHeight = height;
    request.m_uiUseFlags = useFlags;
    request.m_hDeviceWindow = window;
    request.m_uiFrameBufferFormat = frameBufferFormat;
    request.m_eDepthStencilFormat = depthStencilFormat;
    request.m_uiPresentationInterval = presentationInterval;
    request.m_uiSwapEffect = swapEffect;
    request.m_uiFrameBufferMode = frameBufferMode;
    request.m_uiBackBufferCount = backBufferCount;
    request.m_uiRefreshRate = refreshRate;
    D3DPRESENT_PARAMETERS next{};
    const char* error = nullptr;
    // A refusal here leaves the device and the stored settings untouched.
    if (!FillPresentParameters(request, *m_pkAdapterDesc, *m_pkDeviceDesc, GetDirect3D(), next, error))
    {
        SetLastErrorText(error);
        return 0;
    }
    m_kPresent = next;
    m_kCreation = request;
    if (RunDeviceReset())
    {
        m_bDeviceLost = false;
        return 2;
    }
    // Both members go back together before the second attempt, since RunDeviceReset reads
    // m_kPresent.
    m_kPresent = previous;
    m_kCreation = previousRequest;
    if (RunDeviceReset())
    {
        m_bDeviceLost = false;
        return 1;
    }
    m_bDeviceLost = true;
    return 0;
}

// A null function and an exact repeat are ignored. The same function may be listed several times
// with different user data, and callbacks run in the order in which they were added.
void NiDX9Renderer::AddResetNotification(ResetNotification notification, void* userData)
{
    const std::pair<ResetNotification, void*> entry{notification, userData};
    if (notification &&
        std::find(m_kResetNotifications.begin(), m_kResetNotifications.end(), entry) == m_kResetNotifications.end())
    {
        m_kResetNotifications.push_back(entry);
    }
}

// Function and user data must both match. A reset that is already running works on its copy, so a
// removal takes effect at the next one.
bool NiDX9Renderer::RemoveResetNotification(ResetNotification notification, void* userData)
{
    const auto found = std::find(m_kResetNotifications.begin(), m_kResetNotifications.end(),
                                 std::pair<ResetNotification, void*>{notification, userData});
    if (found == m_kResetNotifications.end())
    {
        return false;
    }
    m_kResetNotifications.erase(found);
    return true;
}

// Follows the same rules as the reset list: no null function, no repeated pair.
void NiDX9Renderer::AddLostNotification(LostNotification notification, void* userData)
{
    const std::pair<LostNotification, void*> entry{notification, userData};
    if (notification &&
        std::find(m_kLostNotifications.begin(), m_kLostNotifications.end(), entry) == m_kLostNotifications.end())
    {
        m_kLostNotifications.push_back(entry);
    }
}

// May be called from within a lost callback, because TestDeviceReady walks a copy.
bool NiDX9Renderer::RemoveLostNotification(LostNotification notification, void* userData)
{
    const auto found = std::find(m_kLostNotifications.begin(), m_kLostNotifications.end(),
                                 std::pair<LostNotification, void*>{notification, userData});
    if (found == m_kLostNotifications.end())
    {
        return false;
    }
    m_kLostNotifications.erase(found);
    return true;
}
