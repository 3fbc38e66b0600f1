#pragma once
// One technique of an effect file: one implementation of a shader, with the parameters it uses
// and what it requires of the hardware.
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"
#include "engine/shaderlibs/EffectDescriptions.h"
#include "platform/d3dx9/D3DX9Effect.h"

#include <cstdint>
#include <string>
#include <vector>

class NiD3DRendererServices;
class NiD3DXEffectFile;
class NiD3DXEffectParameter;
class NiD3DXEffectShader;
class NiShaderRequirementDesc;

class NiD3DXEffectTechnique : public NiRefObject
{
public:
    NiD3DXEffectTechnique();
    ~NiD3DXEffectTechnique() override;
    NiD3DXEffectTechnique(const NiD3DXEffectTechnique&) = delete;
    NiD3DXEffectTechnique& operator=(const NiD3DXEffectTechnique&) = delete;

    // Takes the names, flags and requirements of the description.
    void BuildFromDescription(const EffectTechniqueDescription& description);
    // The technique uses the parameter (not owned); time values make it keep time.
    void AppendParameter(NiD3DXEffectParameter* parameter);
    // Finds the technique in the effect by name; a new handle reads which passes have vertex and
    // pixel shaders.
    void Refresh(ID3DXEffect* effect);
    // The technique's shader, made once the technique validates on the renderer's device in the
    // vertex-processing mode it needs; null when it cannot be drawn there.
    NiD3DXEffectShader* MakeShader(NiD3DRendererServices* renderer);
    // Forgets the handle and lets the shader release its device objects (the file's effect went).
    void DropShader();

    D3DXHANDLE GetHandle() const { return m_hHandle; }
    NiD3DXEffectShader* GetShader() const;
    // The passes' shader flags as last read; passes beyond the arrays have none.
    std::uint32_t GetPassSlots() const { return static_cast<std::uint32_t>(m_kPassHasVertexShader.size()); }
    std::uint32_t GetPassCount() const { return m_uiPassCount; }
    bool PassHasVertexShader(std::uint32_t pass) const
    {
        return pass < m_kPassHasVertexShader.size() && m_kPassHasVertexShader[pass];
    }
    bool PassHasPixelShader(std::uint32_t pass) const
    {
        return pass < m_kPassHasPixelShader.size() && m_kPassHasPixelShader[pass];
    }

    const std::string& GetName() const { return m_kName; }
    // Empty when the technique goes by its own name.
    const std::string& GetShaderName() const { return m_kShaderName; }
    // The name the technique's shader is known by.
    const std::string& GetKeyName() const { return m_kShaderName.empty() ? m_kName : m_kShaderName; }
    std::uint32_t GetImplementation() const { return m_uiImplementation; }
    const std::vector<NiD3DXEffectParameter*>& GetParameters() const { return m_kParameters; }
    bool UsesTime() const { return m_bUsesTime; }
    bool UsesEngineRenderState() const { return m_bUsesEngineRenderState; }
    bool UsesEngineLightState() const { return m_bUsesEngineLightState; }
    bool RequiresSoftwareVP() const { return m_bSoftwareVPRequired; }
    bool AllowsSoftwareVPFallback() const { return m_bSoftwareVPFallback; }
    std::uint32_t GetBonesPerPartition() const { return m_uiBonesPerPartition; }

    NiD3DXEffectFile* GetFile() const { return m_pkFile; }
    void SetFile(NiD3DXEffectFile* file) { m_pkFile = file; }

    // The requirements while the technique still owns them; null once handed over.
    NiShaderRequirementDesc* GetRequirements() const { return m_bRequirementsHandedOver ? nullptr : m_pkRequirements; }
    // Gives the requirements to a shader description, which deletes them; the technique forgets them.
    NiShaderRequirementDesc* HandOverRequirements();

private:
    // The effect the file holds for a device, or null.
    ID3DXEffect* LiveEffect() const;

    std::string m_kName;
    std::string m_kShaderName;
    std::uint32_t m_uiImplementation = 0;
    std::uint32_t m_uiBonesPerPartition = 0;
    NiD3DXEffectFile* m_pkFile = nullptr;
    std::vector<NiD3DXEffectParameter*> m_kParameters;
    bool m_bUsesTime = false;
    bool m_bUsesEngineRenderState = false;
    bool m_bUsesEngineLightState = false;
    bool m_bSoftwareVPRequired = false;
    bool m_bSoftwareVPFallback = false;
    NiShaderRequirementDesc* m_pkRequirements = nullptr;
    bool m_bRequirementsHandedOver = false;
    D3DXHANDLE m_hHandle = nullptr;
    NiPointer<NiD3DXEffectShader> m_spShader;
    std::uint32_t m_uiPassCount = 0;
    std::vector<std::uint8_t> m_kPassHasVertexShader;
    std::vector<std::uint8_t> m_kPassHasPixelShader;
};

using NiD3DXEffectTechniquePtr = NiPointer<NiD3DXEffectTechnique>;
