#include "base/graphic/environment/WeatherSystemImpl.h"

#include "base/Application/RenderThread.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "platform/d3d9/D3D9.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace
{
DWORD FloatBits(float value)
{
    return std::bit_cast<DWORD>(value);
}

// channel × 255 truncated towards zero, its low 8 bits; what cannot be converted counts 0.
DWORD ColorByte(float channel)
{
    const float scaled = channel * 255.0f;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 2147483648.0f)
    {
        return 0;
    }
    return static_cast<DWORD>(static_cast<std::int32_t>(scaled)) & 0xFFu;
}
} // namespace

CWeatherSystemImpl* WEATHERSYSTEM()
{
    return AccessSingleton<CWeatherSystemImpl>();
}

CWeatherSystemImpl::~CWeatherSystemImpl()
{
    ReleaseSingleton(this);
}

IDirect3DDevice9* CWeatherSystemImpl::GetDevice() const
{
    // The renderer owns the device; one that is gone or replaced must not be written to.
    return m_Device && CurrentRendererDevice() == m_Device ? m_Device : nullptr;
}

bool CWeatherSystemImpl::InitializeDevice()
{
    m_DeviceReady = false;
    m_Device = CurrentRendererDevice();
    if (!m_Device)
    {
        LogError(LOGSOURCE(), false, L"WEATHERSYSTEM: GetD3DDevice9() failed!");
        return false;
    }
    SetFogTableMode(false);
    // The fog states are written while the device is being readied.
    m_DeviceReady = true;
    SetFog(m_FogAmount);
    if (!m_Underwater)
    {
        const float shade = 1.0f - 0.5f * m_Weather;
        SetFogColor(NiColorA(m_FogBaseColor.r * shade, m_FogBaseColor.g * shade, m_FogBaseColor.b * shade, 1.0f));
    }
    return true;
}

void CWeatherSystemImpl::SetFogTableMode(bool linear)
{
    m_LinearFog = linear;
    const DWORD mode = linear ? D3DFOG_LINEAR : D3DFOG_EXP;
    GroundViewer* viewer = GROUNDVIEWER();
    viewer->fogTableModeState = static_cast<std::int32_t>(D3DRS_FOGTABLEMODE);
    viewer->fogTableMode = static_cast<std::int32_t>(mode);
    if (IDirect3DDevice9* device = GetDevice())
    {
        device->SetRenderState(D3DRS_FOGTABLEMODE, mode);
    }
}

void CWeatherSystemImpl::SetFog(float amount)
{
    if (!m_FogLocked)
    {
        m_FogAmount = amount;
    }
    IDirect3DDevice9* device = GetDevice();
    if (!m_DeviceReady || !device || m_Underwater)
    {
        return;
    }
    const float b = m_FogAmount;
    const float start = m_FogStartMin + (m_FogStartMax - m_FogStartMin) * (1.0f - b);
    const float end = m_FogEndMin + (m_FogEndMax - m_FogEndMin) * (1.0f - b);
    const float density = m_FogDensityMin + (m_FogDensityMax - m_FogDensityMin) * b;
    device->SetRenderState(D3DRS_FOGSTART, FloatBits(start));
    device->SetRenderState(D3DRS_FOGEND, FloatBits(end));
    device->SetRenderState(D3DRS_FOGDENSITY, FloatBits(0.001f * density));
    GroundViewer* viewer = GROUNDVIEWER();
    viewer->fogStart = start;
    viewer->fogEnd = end;
    // The ground's shaders fog by the device's density: the copy takes the same factor.
    viewer->fogDensity = 0.001f * density;
    if (m_FogControl)
    {
        SetFogEnabled(m_FogAmount > 0.0f);
    }
}

void CWeatherSystemImpl::SetFogEnabled(bool on)
{
    IDirect3DDevice9* device = GetDevice();
    if (!device || on == m_FogEnabledState)
    {
        return;
    }
    m_FogEnabledState = on;
    if (m_EffectsActive)
    {
        device->SetRenderState(D3DRS_FOGENABLE, on ? 1u : 0u);
        GROUNDVIEWER()->fogEnabled = on;
    }
}

void CWeatherSystemImpl::SetEffectsActive(bool on)
{
    if (on == m_EffectsActive)
    {
        return;
    }
    m_EffectsActive = on;
    IDirect3DDevice9* device = GetDevice();
    if (!device)
    {
        return;
    }
    const bool fog = on && m_FogEnabledState;
    device->SetRenderState(D3DRS_FOGENABLE, fog ? 1u : 0u);
    // The ground's shaders put the fog back to this after drawing the ground.
    GROUNDVIEWER()->fogEnabled = fog;
}

bool CWeatherSystemImpl::Render(NiCamera* camera)
{
    if (!camera || !m_DeviceReady || !m_WeatherParticles)
    {
        return true;
    }
    for (const PrecipitationSlot& slot : m_PrecipitationSlots)
    {
        const bool wanted = m_Underwater ? slot.underWater : slot.aboveWater;
        if (wanted && slot.visual)
        {
            slot.visual->CullAndCollect(*camera);
            ++m_DrawCount;
        }
    }
    return true;
}

void CWeatherSystemImpl::SetFogColor(const NiColorA& color)
{
    IDirect3DDevice9* device = GetDevice();
    if (!device)
    {
        return;
    }
    const DWORD packed = 0xFF000000u | (ColorByte(color.r) << 16) | (ColorByte(color.g) << 8) | ColorByte(color.b);
    device->SetRenderState(D3DRS_FOGCOLOR, packed);
    GROUNDVIEWER()->fogColor = color;
}

void CWeatherSystemImpl::SetTemperature(float temperature)
{
    if (!m_DeviceReady)
    {
        return;
    }
    if (!m_TemperatureClassKnown)
    {
        m_TemperatureAtOrAboveZero = m_Temperature >= 0.0f;
        m_TemperatureClassKnown = true;
    }
    m_Temperature = temperature;
    if ((temperature >= 0.0f) != m_TemperatureAtOrAboveZero)
    {
        ApplyPrecipitation();
    }
    m_TemperatureAtOrAboveZero = m_Temperature >= 0.0f;
}

void CWeatherSystemImpl::ApplyPrecipitation()
{
    if (!m_PrecipitationOn)
    {
        m_ActivePrecipitation = Precipitation::kNone;
        return;
    }
    m_ActivePrecipitation = m_Temperature < 0.0f ? Precipitation::kSnow : Precipitation::kRain;
}

void CWeatherSystemImpl::Strike(const NiPoint3& from, const NiPoint3& to)
{
    m_BoltStart = from;
    m_BoltEnd = to;
    ++m_StrikeCount;
}
