#pragma once
// One loaded effect file: the D3DX effect compiled from it, held with one reference, and what
// the first effect it received told of it: its parameters, where each one's value comes from,
// and its techniques grouped by shader name. Compiled without a device the object is an effect
// compiler, which can be described but not drawn; an effect made for the bound device is
// "valid". Files are cached by the effect factory under the name they were asked for and leave
// the cache when destroyed.
#include "engine/shaderlibs/NSBAttributeList.h"
#include "engine/shaderlibs/NiD3DXEffectTechniqueSet.h"
#include "platform/d3dx9/D3DX9Effect.h"

#include <memory>
#include <string>
#include <vector>

class NiD3DRendererServices;
class NiD3DXEffectParameter;
class NiShader;

class NiD3DXEffectFile
{
public:
    explicit NiD3DXEffectFile(const char* name);
    ~NiD3DXEffectFile();
    NiD3DXEffectFile(const NiD3DXEffectFile&) = delete;
    NiD3DXEffectFile& operator=(const NiD3DXEffectFile&) = delete;

    const std::string& GetName() const { return m_kName; }

    // Takes the effect (one reference of the caller's is kept) in place of the held one. False,
    // nothing changed, for the effect already held. With a device the effect is valid and can
    // draw; without one the file can only describe its shaders.
    bool AdoptEffect(ID3DXBaseEffect* effect, IDirect3DDevice9* device);
    // Releases the effect (detaching its state manager when valid); nothing without one. The
    // descriptions, parameters and techniques stay.
    void DropEffect();
    // Binds the renderer to the factory, has the factory compile this file for its device when
    // needed and links the handles; false when no effect for a device results.
    bool ReloadForRenderer(NiD3DRendererServices* renderer);

    // Binds the renderer (recompiling the file for its device when needed), then the shader of
    // that name from its technique set: that implementation, or the best one for any index
    // that holds none. Null when the set is missing or no technique can be drawn.
    NiShader* ShaderFor(NiD3DRendererServices* renderer, const char* name, std::uint32_t implementation);
    // The technique of that shader name and implementation, or null.
    NiD3DXEffectTechnique* TechniqueFor(const char* shaderName, std::uint32_t implementation) const;
    NiD3DXEffectTechniqueSet* TechniqueSetFor(const char* shaderName) const;
    // The sets in the order their first technique was read.
    const std::vector<NiD3DXEffectTechniqueSetPtr>& TechniqueSets() const { return m_kSets; }
    // Every technique, set by set in implementation order.
    std::vector<NiD3DXEffectTechnique*> Techniques() const;
    const std::vector<std::unique_ptr<NiD3DXEffectParameter>>& Parameters() const { return m_kParameters; }
    NiD3DXEffectParameter* ParameterNamed(const char* name) const;
    const NSBAttributeList& Attributes() const { return m_kAttributes; }
    bool IsParsed() const { return m_bParsed; }

    // Libraries that hold the file: the factory hands the same cached file to every library over
    // the same folder, and only the last of them to go may delete it.
    void AddLibraryHold() { ++m_uiLibraryHolds; }
    std::uint32_t DropLibraryHold() { return m_uiLibraryHolds > 0 ? --m_uiLibraryHolds : 0; }

    ID3DXBaseEffect* GetEffect() const { return m_pkEffect; }
    // The effect when it was made for a device, else null.
    ID3DXEffect* GetLiveEffect() const { return m_bEffectValid ? m_pkLiveEffect : nullptr; }
    bool IsEffectValid() const { return m_bEffectValid; }
    bool HoldsLiveEffect() const { return m_bEffectValid && m_pkEffect; }

private:
    // Builds parameters and techniques from the effect, once per file.
    bool ReadEffect();
    void AddTechnique(NiD3DXEffectTechnique* technique);
    // Takes every parameter's handle in the valid effect; false without one.
    bool LinkHandles();

    std::string m_kName;
    std::vector<NiD3DXEffectTechniqueSetPtr> m_kSets;
    std::vector<std::unique_ptr<NiD3DXEffectParameter>> m_kParameters;
    NSBAttributeList m_kAttributes;
    ID3DXBaseEffect* m_pkEffect = nullptr;
    // The same object as its full effect interface, known when it was made for a device.
    ID3DXEffect* m_pkLiveEffect = nullptr;
    bool m_bEffectValid = false;
    bool m_bParsed = false;
    std::uint32_t m_uiLibraryHolds = 0;
};
