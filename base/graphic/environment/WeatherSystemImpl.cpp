/*
 * Turns the weather's values into Direct3D 9 fog render states and keeps the ground viewer's copy
 * in step, so that the ground's shaders fog like the device. InitializeDevice must succeed first:
 * until then SetFog only stores its amount, and SetTemperature and Render do nothing. SetFog
 * derives the fog's range and density and passes the switch on to SetFogEnabled, which
 * SetEffectsActive can override on the device. Temperature and the precipitation switch together
 * choose rain or snow, while Render draws whatever slots it has been given.
 */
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
    // SetRenderState takes a DWORD, so float states travel as their bit pattern. A numeric cast
    // would turn a density of 0.00025 into 0.
    return std::bit_cast<DWORD>(value);
}

// channel × 255 truncated towards zero, its low 8 bits; what cannot be converted counts 0.
DWORD ColorByte(float channel)
{
    const float scaled = channel * 255.0f;
    // The bound is 2 to the power 31, the first float too large for int32, where the cast would be
    // undefined. Smaller values beyond the byte wrap instead of saturating: 2.0 gives 510, whose
    // low byte is 254.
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
    return m_device && CurrentRendererDevice() == m_device ? m_device : nullptr;
}

bool CWeatherSystemImpl::InitializeDevice()
{
    m_deviceReady = false;
    // Stored before any state is written, because GetDevice hands out only a stored device that is
    // still the renderer's current one.
    m_device = CurrentRendererDevice();
    if (!m_device)
    {
        LogError(LOGSOURCE(), false, L"WEATHERSYSTEM: GetD3DDevice9() failed!");
        return false;
    }
    SetFogTableMode(false);
    // The fog states are written while the device is being readied.
    m_deviceReady = true;
    SetFog(m_fogAmount);
    if (!m_underwater)
    {
        // Worse weather darkens the fog, down to half the base colour: m_Weather 0 gives shade 1,
        // 0.5 gives 0.75 and 1 gives 0.5.
        const float shade = 1.0f - 0.5f * m_Weather;
        SetFogColor(NiColorA(m_fogBaseColor.r * shade, m_fogBaseColor.g * shade, m_fogBaseColor.b * shade, 1.0f));
    }
    return true;
}

void CWeatherSystemImpl::SetFogTableMode(bool linear)
{
    m_linearFog = linear;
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
    // The lock protects only the stored amount; the states below are still written from it, so a
    // locked call refreshes the device.
    if (!m_fogLocked)
    {
        m_fogAmount = amount;
    }
    IDirect3DDevice9* device = GetDevice();
    if (!m_deviceReady || !device || m_underwater)
    {
        return;
    }
    const float b = m_fogAmount;
    // Start and end shrink as the amount grows, while the density rises. With the default limits,
    // amount 0.25 gives start 15000, end 31000 and density 0.25, written as 0.00025.
    const float start = m_fogStartMin + (m_fogStartMax - m_fogStartMin) * (1.0f - b);
    const float end = m_fogEndMin + (m_fogEndMax - m_fogEndMin) * (1.0f - b);
    const float density = m_fogDensityMin + (m_fogDensityMax - m_fogDensityMin) * b;
    device->SetRenderState(D3DRS_FOGSTART, FloatBits(start));
    device->SetRenderState(D3DRS_FOGEND, FloatBits(end));
    device->SetRenderState(D3DRS_FOGDENSITY, FloatBits(0.001f * density));
    GroundViewer* viewer = GROUNDVIEWER();
    viewer->fogStart = start;
    viewer->fogEnd = end;
    // The ground's shaders fog by the device's density: the copy takes the same factor.
    viewer->fogDensity = 0.001f * density;
    if (m_fogControl)
    {
        SetFogEnabled(m_fogAmount > 0.0f);
    }
}

void CWeatherSystemImpl::SetFogEnabled(bool on)
{
    IDirect3DDevice9* device = GetDevice();
    // The switch is not recorded without a device, so the same call made later with one still
    // takes effect.
    if (!device || on == m_fogEnabledState)
    {
        return;
    }
    m_fogEnabledState = on;
    if (m_effectsActive)
    {
        device->SetRenderState(D3DRS_FOGENABLE, on ? 1u : 0u);
        GROUNDVIEWER()->fogEnabled = on;
    }
}

void CWeatherSystemImpl::SetEffectsActive(bool on)
{
    if (on == m_effectsActive)
    {
        return;
    }
    // Recorded even without a device, so that SetFogEnabled already obeys it once there is one.
    m_effectsActive = on;
    IDirect3DDevice9* device = GetDevice();
    if (!device)
    {
        return;
    }
    const bool fog = on && m_fogEnabledState;
    device->SetRenderState(D3DRS_FOGENABLE, fog ? 1u : 0u);
    // The ground's shaders put the fog back to this after drawing the ground.
    GROUNDVIEWER()->fogEnabled = fog;
}

bool CWeatherSystemImpl::Render(NiCamera* camera)
{
    if (!camera || !m_deviceReady || !m_weatherParticles)
    {
        return true;
    }
    for (const PrecipitationSlot& slot : m_precipitationSlots)
    {
        // A slot may be wanted both above and under the water; the two flags are independent.
        const bool wanted = m_underwater ? slot.underWater : slot.aboveWater;
        if (wanted && slot.visual)
        {
            slot.visual->CullAndCollect(*camera);
            ++m_drawCount;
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
    // Packed as alpha, red, green, blue from the top byte down: (1, 0.5, 0) becomes 0xFFFF7F00,
    // since 127.5 is cut to 127.
    const DWORD packed = 0xFF000000u | (ColorByte(color.r) << 16) | (ColorByte(color.g) << 8) | ColorByte(color.b);
    device->SetRenderState(D3DRS_FOGCOLOR, packed);
    GROUNDVIEWER()->fogColor = color;
}

void CWeatherSystemImpl::SetTemperature(float temperature)
{
    if (!m_deviceReady)
    {
        return;
    }
    if (!m_temperatureClassKnown)
    {
        // The first call takes the old side from the field, which others may have written
        // directly, so a crossing is noticed even then.
        m_temperatureAtOrAboveZero = m_Temperature >= 0.0f;
        m_temperatureClassKnown = true;
    }
    // Must be stored before ApplyPrecipitation, which reads the field. Going from 20 to -1 crosses
    // the line and chooses snow; going from 20 to 0 does not, as 0 counts as rain.
    m_Temperature = temperature;
    if ((temperature >= 0.0f) != m_temperatureAtOrAboveZero)
    {
        ApplyPrecipitation();
    }
    m_temperatureAtOrAboveZero = m_Temperature >= 0.0f;
}

void CWeatherSystemImpl::ApplyPrecipitation()
{
    if (!m_precipitationOn)
    {
        m_activePrecipitation = Precipitation::kNone;
        return;
    }
    m_activePrecipitation = m_Temperature < 0.0f ? Precipitation::kSnow : Precipitation::kRain;
}

void CWeatherSystemImpl::Strike(const NiPoint3& from, const NiPoint3& to)
{
    m_boltStart = from;
    m_boltEnd = to;
    ++m_strikeCount;
}
