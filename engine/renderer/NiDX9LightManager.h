#pragma once
// Turns the engine's lights into the device's fixed-function lights: one Direct3D light per
// engine light (indexed by the light's effect index), exactly the lights of the current effect
// state enabled, ambient lights summed into the ambient colour, and the lighting mode and
// material colour sources chosen from the texturing and vertex-colour properties.
#include "engine/main/core/NiRefObject.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>
#include <list>
#include <unordered_map>

class NiD3DRenderState;
class NiDynamicEffect;
class NiDynamicEffectState;
class NiLight;
class NiTexturingProperty;
class NiVertexColorProperty;

class NiDX9LightManager : public NiRefObject
{
public:
    struct LightEntry
    {
        D3DLIGHT9 m_kD3DLight{};
        std::uint32_t m_uiRevision = 0;
        DWORD m_uiIndex = 0;
        bool m_bStale = false;
        bool m_bEnabled = false;
    };

    // Holds one reference on the device and resets the lighting states through the cache.
    static NiDX9LightManager* Build(NiD3DRenderState* renderState, IDirect3DDevice9* device);
    ~NiDX9LightManager() override;

    // Lighting off, every material colour from the material; also after a device reset.
    void ResetLightingStates();
    // Before each fixed-function draw: the lighting mode, colour sources and enabled lights.
    void PrepareLighting(NiDynamicEffectState* effects, const NiTexturingProperty* texturing,
                         const NiVertexColorProperty* vertexColor);
    // Enables the lights of the effect state (only while lit), sends changed ones, disables the
    // rest and writes the ambient sum.
    void EnableEffectLights(NiDynamicEffectState* effects);
    // Refills the entry from the light when its revision moved on; answers whether it did.
    static bool RefreshEntry(LightEntry& entry, const NiLight& light);
    // At frame start: every enabled light off.
    void SwitchOffAllLights();
    // When the light goes away: its device light off and its entry deleted.
    void DropLight(NiLight* light);
    // An effect being destroyed: a light's entry goes without calling anything of the effect,
    // whose derived parts are gone already; other effects have none.
    void ForgetDeletedEffect(const NiDynamicEffect* effect);
    // On device reset: every entry dropped.
    void DropAllLights();

    // The D3DRS_AMBIENT word of an ambient sum: each channel × 255 truncated and clamped to 0-255.
    static DWORD AmbientWord(float r, float g, float b);

    std::size_t EntryCount() const { return m_kEntries.size(); }
    std::size_t EnabledCount() const { return m_kEnabled.size(); }
    const LightEntry* FindEntry(NiLight* light) const;

private:
    NiDX9LightManager(NiD3DRenderState* renderState, IDirect3DDevice9* device);
    void WriteMaterialSources(DWORD emissive, DWORD ambient, DWORD diffuse);
    void DisableEntry(LightEntry& entry);

    std::unordered_map<NiLight*, LightEntry*> m_kEntries;
    std::list<NiLight*> m_kEnabled;
    IDirect3DDevice9* m_pkDevice = nullptr;
    NiD3DRenderState* m_pkRenderState = nullptr;
    NiDynamicEffectState* m_pkLastEffects = nullptr;
    bool m_bLastLit = false;
    std::uint32_t m_uiApplyMode = 0;
    bool m_bLit = false;
    std::uint32_t m_uiLastSource = 0;
};
