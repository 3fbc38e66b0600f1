/*
 * Keeps a device light record for each non-ambient engine light it has met, and switches those
 * records on and off to suit the object being drawn. PrepareLighting sets the lighting mode and
 * colour sources, then calls EnableEffectLights only when the effect state or the lit flag differs
 * from the last time. Each light's renderer data points to its LightEntry, which m_kEntries owns,
 * and m_kEnabled lists the lights that are on at the device. A light must be dropped through
 * DropLight or ForgetDeletedEffect before its memory goes, since both containers hold bare
 * pointers to it.
 */
#include "engine/renderer/NiDX9LightManager.h"

#include "engine/main/scene/NiDirectionalLight.h"
#include "engine/main/scene/NiDynamicEffectState.h"
#include "engine/main/scene/NiLight.h"
#include "engine/main/scene/NiPointLight.h"
#include "engine/main/scene/NiSpotLight.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/scene/NiVertexColorProperty.h"
#include "engine/renderer/NiD3DRenderState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Lights dimmed below this are treated as switched off; a dimmer of exactly 0.01 still draws.
constexpr float kMinimumDimmer = 0.01f;
constexpr std::uint32_t kLightApplyReplace = 0;
constexpr float kLightPi = 3.14159265358979f;

D3DCOLORVALUE Scaled(const NiColor& color, float dimmer)
{
    return {dimmer * color.r, dimmer * color.g, dimmer * color.b, 0.0f};
}

D3DVECTOR Vector(const NiPoint3& point)
{
    return {point.x, point.y, point.z};
}

void FillPositional(D3DLIGHT9& record, const NiPointLight& light)
{
    record.Position = Vector(light.GetWorldTranslate());
    // The square root of the largest float, about 1.8e19, is the greatest range Direct3D 9 allows,
    // so the attenuation factors alone decide how far the light reaches.
    record.Range = std::sqrt(std::numeric_limits<float>::max());
    record.Attenuation0 = light.GetConstantAttenuation();
    record.Attenuation1 = light.GetLinearAttenuation();
    record.Attenuation2 = light.GetQuadraticAttenuation();
}
} // namespace

// Takes a reference on the device but none on the render state, which must therefore outlive the
// manager's use of it.
NiDX9LightManager::NiDX9LightManager(NiD3DRenderState* renderState, IDirect3DDevice9* device)
    : m_pkDevice(device), m_pkRenderState(renderState)
{
    if (m_pkDevice)
    {
        m_pkDevice->AddRef();
    }
}

NiDX9LightManager* NiDX9LightManager::Build(NiD3DRenderState* renderState, IDirect3DDevice9* device)
{
    auto* manager = new NiDX9LightManager(renderState, device);
    manager->ResetLightingStates();
    return manager;
}

NiDX9LightManager::~NiDX9LightManager()
{
    for (auto& [light, entry] : m_kEntries)
    {
        // Lights can outlive the manager, so their pointers to the entries are cleared before the
        // entries are deleted.
        light->SetRendererData(nullptr);
        delete entry;
    }
    m_kEntries.clear();
    m_kEnabled.clear();
    if (m_pkDevice)
    {
        m_pkDevice->Release();
    }
}

void NiDX9LightManager::WriteMaterialSources(DWORD emissive, DWORD ambient, DWORD diffuse)
{
    m_pkRenderState->WriteRenderState(D3DRS_EMISSIVEMATERIALSOURCE, emissive);
    m_pkRenderState->WriteRenderState(D3DRS_AMBIENTMATERIALSOURCE, ambient);
    m_pkRenderState->WriteRenderState(D3DRS_DIFFUSEMATERIALSOURCE, diffuse);
}

void NiDX9LightManager::ResetLightingStates()
{
    if (m_pkRenderState)
    {
        m_pkRenderState->WriteRenderState(D3DRS_AMBIENT, 0);
        m_pkRenderState->WriteRenderState(D3DRS_LIGHTING, 0);
        WriteMaterialSources(D3DMCS_MATERIAL, D3DMCS_MATERIAL, D3DMCS_MATERIAL);
    }
    // The remembered values are set to match the states just written. If they kept older values,
    // PrepareLighting could skip a write that the device needs.
    m_uiApplyMode = 0;
    m_bLit = false;
    m_uiLastSource = NiVertexColorProperty::SOURCE_IGNORE;
    m_pkLastEffects = nullptr;
    m_bLastLit = false;
}

void NiDX9LightManager::PrepareLighting(NiDynamicEffectState* effects, const NiTexturingProperty* texturing,
                                        const NiVertexColorProperty* vertexColor)
{
    if (texturing)
    {
        m_uiApplyMode = texturing->GetApplyMode();
        const NiTexturingProperty::Map* base = texturing->GetBaseMap();
        // With a base texture in replace mode the texture decides the colour, so lighting goes
        // off. The enabled lights and the remembered effect state stay as they are, and a later
        // lit draw with the same state can use them at once.
        if (base && base->m_spTexture && m_uiApplyMode == kLightApplyReplace)
        {
            m_pkRenderState->WriteRenderState(D3DRS_LIGHTING, 0);
            return;
        }
    }
    // Without a vertex-colour property the draw is lit and takes its colours from the material.
    const std::uint32_t source = vertexColor ? vertexColor->GetSourceMode() : NiVertexColorProperty::SOURCE_IGNORE;
    const std::uint32_t mode = vertexColor ? vertexColor->GetLightingMode() : NiVertexColorProperty::LIGHTING_E_A_D;
    if (mode == NiVertexColorProperty::LIGHTING_E_A_D)
    {
        // The sources are written only when the mode changes. m_uiLastSource has to follow each
        // write of them, or a needed change would be skipped.
        if (source != m_uiLastSource)
        {
            switch (source)
            {
            case NiVertexColorProperty::SOURCE_EMISSIVE:
                WriteMaterialSources(D3DMCS_COLOR1, D3DMCS_MATERIAL, D3DMCS_MATERIAL);
                break;
            case NiVertexColorProperty::SOURCE_AMB_DIFF:
                WriteMaterialSources(D3DMCS_MATERIAL, D3DMCS_COLOR1, D3DMCS_COLOR1);
                break;
            default:
                WriteMaterialSources(D3DMCS_MATERIAL, D3DMCS_MATERIAL, D3DMCS_MATERIAL);
                break;
            }
            m_uiLastSource = source;
        }
        m_bLit = true;
    }
    else
    {
        if (source == NiVertexColorProperty::SOURCE_EMISSIVE)
        {
            // The vertex colour is the whole colour: nothing to light.
            m_pkRenderState->WriteRenderState(D3DRS_LIGHTING, 0);
            return;
        }
        m_bLit = false;
        // Unlit drawing has no enabled lights and a black ambient colour, so only the emissive
        // source matters here. It is put back to the material if vertex colours were feeding it;
        // an ambient and diffuse setting can stay.
        if (m_uiLastSource == NiVertexColorProperty::SOURCE_EMISSIVE)
        {
            WriteMaterialSources(D3DMCS_MATERIAL, D3DMCS_MATERIAL, D3DMCS_MATERIAL);
            m_uiLastSource = NiVertexColorProperty::SOURCE_IGNORE;
        }
    }
    m_pkRenderState->WriteRenderState(D3DRS_LIGHTING, 1);
    // Effect states are compared by address, so a change to a light inside the same state isn't
    // noticed here. SwitchOffAllLights clears the remembered pointer, and the next draw with an
    // effect state then goes through its lights again.
    if (effects == m_pkLastEffects && m_bLit == m_bLastLit)
    {
        return;
    }
    EnableEffectLights(effects);
    m_pkLastEffects = effects;
    m_bLastLit = m_bLit;
}

// The alpha byte is fixed at 0xFF. A sum of (0.5, 0, 2) gives 127, 0 and 255, so the word is
// 0xFF7F00FF.
DWORD NiDX9LightManager::AmbientWord(float r, float g, float b)
{
    auto channel = [](float value) -> DWORD
    {
        // NaN and negative sums give no ambient light; they must not light the scene white.
        if (!(value > 0.0f))
        {
            return 0;
        }
        return static_cast<DWORD>(std::min(value * 255.0f, 255.0f));
    };
    return 0xFF000000u | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

// Works by marking and sweeping: every enabled light is marked stale, those the new state still
// uses are unmarked, and what stays marked goes off. Only then are lights refreshed and enabled.
// When unlit or without an effect state nothing is unmarked, so all lights go off and the ambient
// colour becomes black.
void NiDX9LightManager::EnableEffectLights(NiDynamicEffectState* effects)
{
    for (NiLight* light : m_kEnabled)
    {
        // Relies on every light in m_kEnabled having an entry; the methods that delete an entry
        // also take its light off that list.
        static_cast<LightEntry*>(light->GetRendererData())->m_bStale = true;
    }
    auto drawsLight = [](const NiLight* light) { return light->GetSwitch() && !(light->GetDimmer() < kMinimumDimmer); };
    const bool lit = m_bLit && effects;
    if (lit)
    {
        for (NiDynamicEffect* effect : effects->GetLights())
        {
            // The cast is unchecked, so GetLights must hold nothing but lights.
            auto* light = static_cast<NiLight*>(effect);
            if (drawsLight(light) && light->GetRendererData())
            {
                static_cast<LightEntry*>(light->GetRendererData())->m_bStale = false;
            }
        }
    }
    // The lights that leave go off before new ones come on: the device allows only so many.
    for (auto it = m_kEnabled.begin(); it != m_kEnabled.end();)
    {
        auto* entry = static_cast<LightEntry*>((*it)->GetRendererData());
        if (entry->m_bStale)
        {
            m_pkDevice->LightEnable(entry->m_uiIndex, FALSE);
            entry->m_bEnabled = false;
            entry->m_bStale = false;
            // Erasing returns the next position, which is why the loop header has no step of its
            // own.
            it = m_kEnabled.erase(it);
        }
        else
        {
            ++it;
        }
    }
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    if (lit)
    {
        for (NiDynamicEffect* effect : effects->GetLights())
        {
            auto* light = static_cast<NiLight*>(effect);
            if (!drawsLight(light))
            {
                continue;
            }
            // Ambient lights get no entry and no device index. They are only added up, each
            // weighted by its dimmer, and the clamp waits until AmbientWord has the whole sum.
            if (light->GetEffectType() == NiDynamicEffect::AMBIENT_LIGHT)
            {
                const NiColor& ambient = light->GetAmbientColor();
                r += light->GetDimmer() * ambient.r;
                g += light->GetDimmer() * ambient.g;
                b += light->GetDimmer() * ambient.b;
                continue;
            }
            // The renderer data gives the entry without a search in m_kEntries; null means this
            // light is met for the first time.
            auto* entry = static_cast<LightEntry*>(light->GetRendererData());
            bool send;
            if (!entry)
            {
                entry = new LightEntry;
                entry->m_uiIndex = static_cast<DWORD>(light->GetIndex());
                RefreshEntry(*entry, *light);
                m_kEntries.emplace(light, entry);
                light->SetRendererData(entry);
                send = true;
            }
            else
            {
                send = RefreshEntry(*entry, *light);
            }
            // An unchanged light isn't sent again, as the device keeps the record under its index
            // even while the light is off.
            if (send)
            {
                m_pkDevice->SetLight(entry->m_uiIndex, &entry->m_kD3DLight);
            }
            // A light the device refuses (beyond its active-light limit) stays off and is tried
            // again next time, so the list always matches the device.
            if (!entry->m_bEnabled && SUCCEEDED(m_pkDevice->LightEnable(entry->m_uiIndex, TRUE)))
            {
                entry->m_bEnabled = true;
                m_kEnabled.push_front(light);
            }
            entry->m_bStale = false;
        }
    }
    m_pkRenderState->WriteRenderState(D3DRS_AMBIENT, AmbientWord(r, g, b));
}

bool NiDX9LightManager::RefreshEntry(LightEntry& entry, const NiLight& light)
{
    // Any difference in revision counts, not just a higher one. A change that leaves the revision
    // alone, the dimmer included, doesn't reach the device.
    if (light.GetRevision() == entry.m_uiRevision)
    {
        return false;
    }
    entry.m_uiRevision = light.GetRevision();
    D3DLIGHT9& record = entry.m_kD3DLight;
    // Clears what the last fill left, so that fields the light's type doesn't set are zero.
    std::memset(&record, 0, sizeof(record));
    switch (light.GetEffectType())
    {
    case NiDynamicEffect::DIR_LIGHT:
        record.Type = D3DLIGHT_DIRECTIONAL;
        record.Direction = Vector(static_cast<const NiDirectionalLight&>(light).GetWorldDirection());
        break;
    case NiDynamicEffect::POINT_LIGHT:
        record.Type = D3DLIGHT_POINT;
        FillPositional(record, static_cast<const NiPointLight&>(light));
        break;
    case NiDynamicEffect::SPOT_LIGHT:
    {
        // A half angle of 45 degrees gives Phi = 45 * pi / 90 = pi / 2, a full cone of 90 degrees.
        // With Theta at 0 there is no evenly lit inner cone, and the falloff starts at the axis.
        const auto& spot = static_cast<const NiSpotLight&>(light);
        record.Type = D3DLIGHT_SPOT;
        FillPositional(record, spot);
        record.Direction = Vector(spot.GetWorldDirection());
        record.Theta = 0.0f;
        // The engine keeps the half angle in degrees; the device wants the full cone in radians.
        record.Phi = spot.GetSpotAngle() * kLightPi / 90.0f;
        record.Falloff = spot.GetSpotExponent();
        break;
    }
    default:
        break;
    }
    // A device light has no brightness field, so the dimmer is multiplied into all three colours.
    const float dimmer = light.GetDimmer();
    record.Diffuse = Scaled(light.GetDiffuseColor(), dimmer);
    record.Specular = Scaled(light.GetSpecularColor(), dimmer);
    record.Ambient = Scaled(light.GetAmbientColor(), dimmer);
    return true;
}

// The entries survive with their revisions, so a light that comes back unchanged needs only
// LightEnable, not a new SetLight.
void NiDX9LightManager::SwitchOffAllLights()
{
    for (NiLight* light : m_kEnabled)
    {
        auto* entry = static_cast<LightEntry*>(light->GetRendererData());
        m_pkDevice->LightEnable(entry->m_uiIndex, FALSE);
        entry->m_bEnabled = false;
    }
    m_kEnabled.clear();
    m_pkLastEffects = nullptr;
}

// Leaves m_kEnabled alone; a caller has to remove the light from the list itself.
void NiDX9LightManager::DisableEntry(LightEntry& entry)
{
    if (entry.m_bEnabled)
    {
        m_pkDevice->LightEnable(entry.m_uiIndex, FALSE);
        entry.m_bEnabled = false;
    }
}

void NiDX9LightManager::DropLight(NiLight* light)
{
    const auto found = m_kEntries.find(light);
    if (found == m_kEntries.end())
    {
        return;
    }
    LightEntry* entry = found->second;
    // The device light goes off first, while the entry still holds its index; the entry is deleted
    // last. A light without an entry, null included, has already returned above.
    DisableEntry(*entry);
    m_kEntries.erase(found);
    m_kEnabled.remove(light);
    light->SetRendererData(nullptr);
    delete entry;
}

void NiDX9LightManager::ForgetDeletedEffect(const NiDynamicEffect* effect)
{
    // The map is keyed by NiLight, and only the base pointer is at hand here, so each key is
    // converted to the base type and compared by address. This costs a walk through all entries,
    // where DropLight can look its light up directly.
    const auto found =
        std::find_if(m_kEntries.begin(), m_kEntries.end(),
                     [effect](const auto& item) { return static_cast<const NiDynamicEffect*>(item.first) == effect; });
    if (found == m_kEntries.end())
    {
        return;
    }
    NiLight* light = found->first;
    LightEntry* entry = found->second;
    DisableEntry(*entry);
    m_kEntries.erase(found);
    m_kEnabled.remove(light);
    delete entry;
}

void NiDX9LightManager::DropAllLights()
{
    for (auto& [light, entry] : m_kEntries)
    {
        DisableEntry(*entry);
        light->SetRendererData(nullptr);
        delete entry;
    }
    m_kEntries.clear();
    m_kEnabled.clear();
    // Forgetting the effect state makes the next draw that has one build its entries anew and send
    // each light again.
    m_pkLastEffects = nullptr;
}

// The entry still belongs to the manager, and the pointer dies when the light is dropped.
const NiDX9LightManager::LightEntry* NiDX9LightManager::FindEntry(NiLight* light) const
{
    const auto found = m_kEntries.find(light);
    return found == m_kEntries.end() ? nullptr : found->second;
}
