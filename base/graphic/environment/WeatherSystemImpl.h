#pragma once
// The weather renderer: what the park's weather looks like. The weather simulation (base/ai)
// writes its state into the public fields and calls the setters; the renderer turns the fog into
// the Direct3D fog render states and mirrors them into the ground viewer. What exists so far is
// what the simulation needs: the fields it reads and writes, the device set-up, the fog (amount,
// colour, switch, table mode), the temperature with the rain-or-snow choice, and the latest
// lightning strike it asked for, the switch of its effects around the scene's passes and the
// drawing of the precipitation slots it holds. Building the precipitation particles, the lighting
// and the bolts' geometry come with the environment rendering.
#include "engine/main/core/NiPointer.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/scene/NiAVObject.h"

#include <cstdint>
#include <vector>

class NiCamera;
class IDirect3DDevice9;

class CWeatherSystemImpl
{
public:
    // What the precipitation emitters show.
    enum class Precipitation : std::uint8_t
    {
        kNone,
        kRain,
        kSnow,
    };

    CWeatherSystemImpl() = default;
    ~CWeatherSystemImpl();
    CWeatherSystemImpl(const CWeatherSystemImpl&) = delete;
    CWeatherSystemImpl& operator=(const CWeatherSystemImpl&) = delete;

    // Takes the current renderer's device ("WEATHERSYSTEM: GetD3DDevice9() failed!" and false
    // without one), sets exponential fog and applies the current fog and fog colour. Run again
    // after a device reset, a terrain load and by the weather simulation's reset.
    bool InitializeDevice();
    // The fog amount 0..1 (kept while the fog is locked): start, end and density on the device
    // and in the ground viewer, and fog on while the amount is above 0.
    void SetFog(float amount);
    // The weather's own fog switch; while the effects are off the device keeps its fog off and
    // takes the switch when they come on again.
    void SetFogEnabled(bool on);
    // The scene draw switches the effects (the fog on the device) off around what must be drawn
    // without fog and on again; the device (when there is one) follows.
    void SetEffectsActive(bool on);
    bool AreEffectsActive() const { return m_effectsActive; }
    // The fog colour on the device (alpha 255 above the truncated R, G, B bytes) and in the
    // ground viewer; nothing without a device.
    void SetFogColor(const NiColorA& color);
    // Linear or exponential fog (render state 35 = 3 or 1), recorded in the ground viewer; the
    // device takes it only when there is one.
    void SetFogTableMode(bool linear);
    // Only while the device is ready: stores the temperature and, when it crosses 0 (at or above
    // against below), chooses rain or snow again.
    void SetTemperature(float temperature);
    // Rain above 0, snow below, while precipitation is on; nothing while it is off.
    void ApplyPrecipitation();
    // A bolt from `from` to `to`, for the lightning drawing to show (the latest one wins).
    void Strike(const NiPoint3& from, const NiPoint3& to);

    // One precipitation effect (rain, snow and their companions): its particle scene, null while
    // it holds no particles, and whether it is wanted above and under the water.
    struct PrecipitationSlot
    {
        NiPointer<NiAVObject> visual;
        bool aboveWater = false;
        bool underWater = false;
    };
    std::vector<PrecipitationSlot> m_precipitationSlots;
    // Draws the wanted slots that hold particles (under-water ones while m_underwater), while the
    // device is ready and weather particles are on; the lightning has no geometry yet. True.
    bool Render(NiCamera* camera);
    // Precipitation slots drawn since the start.
    std::uint32_t m_drawCount = 0;

    // The device when the renderer that gave it is still current, else null.
    IDirect3DDevice9* GetDevice() const;

    NiColor m_fogBaseColor{1.0f, 1.0f, 1.0f};
    NiColor m_ambientMin{1.0f, 1.0f, 1.0f};
    NiColor m_ambientMid{1.0f, 1.0f, 1.0f};
    NiColor m_ambientMax{1.0f, 1.0f, 1.0f};
    NiColor m_diffuseMin{1.0f, 1.0f, 1.0f};
    NiColor m_diffuseMid{1.0f, 1.0f, 1.0f};
    NiColor m_diffuseMax{1.0f, 1.0f, 1.0f};
    float m_shadowStrengthMin = 0.6f;
    float m_shadowStrengthMid = 0.6f;
    float m_shadowStrengthMax = 0.6f;
    float m_Temperature = 20.0f;
    float m_fogAmount = 0.0f;
    // 0 clear to 1 worst.
    float m_Weather = 0.0f;
    float m_WindStrength = 0.0f;
    float m_WindDirection = 0.0f;
    bool m_precipitationOn = false;
    // A weather effect is running on screen; a new ground clears it.
    bool m_effectFlag = false;
    bool m_linearFog = false;
    bool m_fogEnabledState = false;
    bool m_underwater = false;
    bool m_fogControl = true;
    bool m_lightControl = true;
    bool m_weatherParticles = true;
    bool m_deviceReady = false;
    bool m_thunderstorm = false;
    float m_FlashBrightness = 0.0f;
    // Height of the clouds the bolts start from.
    float m_flashHeight = 0.0f;
    // Fog start and end at fog amount 1 (min) and 0 (max); density (before the factor 0.001) at
    // fog amount 0 (min) and 1 (max).
    float m_fogStartMin = 0.0f;
    float m_fogStartMax = 20000.0f;
    float m_fogEndMin = 4000.0f;
    float m_fogEndMax = 40000.0f;
    float m_fogDensityMin = 0.0f;
    float m_fogDensityMax = 1.0f;
    // While set, SetFog keeps the stored amount (the editor previews its own).
    bool m_fogLocked = false;
    // Without snow the ground's snow never changes; on until the renderer's settings say otherwise.
    bool m_snowEnabled = true;
    float m_meltTemperature = 0.0f;
    float m_meltSpeed = 0.01f;

    Precipitation m_activePrecipitation = Precipitation::kNone;
    // The latest strike; `m_strikeCount` counts them.
    NiPoint3 m_boltStart;
    NiPoint3 m_boltEnd;
    std::uint32_t m_strikeCount = 0;

private:
    IDirect3DDevice9* m_device = nullptr;
    // Whether the temperature of the latest SetTemperature was at or above 0; unknown before.
    bool m_temperatureClassKnown = false;
    bool m_temperatureAtOrAboveZero = true;
    bool m_effectsActive = true;
};

CWeatherSystemImpl* WEATHERSYSTEM();
