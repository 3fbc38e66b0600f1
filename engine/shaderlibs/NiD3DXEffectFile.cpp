/*
 * Turns a compiled D3DX effect into parameters and techniques grouped by shader name, and keeps
 * those usable while the effect beneath them comes and goes. The first adopted effect that can be
 * read passes through ReadEffect and AddTechnique; later ones skip that, and the existing objects
 * are only linked to the new effect. DropEffect gives up the effect, the shaders and the textures
 * but keeps the descriptions. ShaderFor therefore runs ReloadForRenderer, which asks the factory
 * for an effect on the bound device and links the handles, before it looks for a set.
 */
#include "engine/shaderlibs/NiD3DXEffectFile.h"

#include "engine/renderer/shaders/ShaderUtilities.h"
#include "engine/shaderlibs/EffectDescriptionReader.h"
#include "engine/shaderlibs/NiD3DXEffectFactory.h"
#include "engine/shaderlibs/NiD3DXEffectParameter.h"
#include "engine/shaderlibs/NiD3DXEffectShader.h"

#include <algorithm>

NiD3DXEffectFile::NiD3DXEffectFile(const char* name) : m_kName(name ? name : "") {}

NiD3DXEffectFile::~NiD3DXEffectFile()
{
    ShaderDebugMessage("Killing NiD3DXEffectFile %s\n", m_kName.c_str());
    // Only the file cached under this name leaves the cache: another object of the same name
    // (one that was never cached) must not take the cached one's entry with it.
    if (NiD3DXEffectFactory* factory = NiD3DXEffectFactory::Existing())
    {
        if (factory->LookUpFile(m_kName.c_str()) == this)
        {
            factory->UncacheFile(m_kName.c_str());
        }
    }
    DropEffect();
    // Techniques hold plain pointers to the parameters, so the sets go before the parameters do.
    m_kSets.clear();
    m_kParameters.clear();
}

bool NiD3DXEffectFile::AdoptEffect(ID3DXBaseEffect* effect, IDirect3DDevice9* device)
{
    if (effect == m_pkEffect)
    {
        return false;
    }
    if (m_pkEffect)
    {
        m_pkEffect->Release();
    }
    m_pkEffect = effect;
    // Both belonged to the released effect and are set again only if the query below succeeds.
    m_pkLiveEffect = nullptr;
    m_bEffectValid = false;
    if (!ReadEffect())
    {
        return false;
    }
    if (!device || !effect)
    {
        return true;
    }
    // An effect compiler refuses the full interface: then the file stays descriptive only.
    void* live = nullptr;
    if (SUCCEEDED(effect->QueryInterface(IID_ID3DXEffect, &live)) && live)
    {
        m_pkLiveEffect = static_cast<ID3DXEffect*>(live);
        // The held reference is the adopted one; the query's own is given back.
        m_pkLiveEffect->Release();
        m_bEffectValid = true;
        LinkHandles();
    }
    return true;
}

bool NiD3DXEffectFile::ReadEffect()
{
    // A file that has been parsed keeps its descriptions when a recompiled effect arrives. A
    // failed GetDesc leaves m_bParsed false, so the next adopted effect is read instead.
    if (m_bParsed || !m_pkEffect)
    {
        return true;
    }
    D3DXEFFECT_DESC desc{};
    if (FAILED(m_pkEffect->GetDesc(&desc)))
    {
        return false;
    }
    EffectDescriptionReader reader(m_pkEffect);
    for (UINT index = 0; index < desc.Parameters; ++index)
    {
        EffectParameterDescription description;
        // A parameter that cannot be described is left out; it does not fail the file.
        if (!reader.DescribeParameter(m_pkEffect->GetParameter(nullptr, index), description))
        {
            continue;
        }
        auto parameter = std::make_unique<NiD3DXEffectParameter>();
        // A refused parameter is destroyed at the end of this pass, and its destructor withdraws
        // any global constant it had registered.
        if (parameter->BuildFromDescription(description, m_kAttributes))
        {
            m_kParameters.push_back(std::move(parameter));
        }
    }
    // The parameter list must be complete by now, because AddTechnique matches each technique
    // against it.
    for (UINT index = 0; index < desc.Techniques; ++index)
    {
        EffectTechniqueDescription description;
        if (!reader.DescribeTechnique(m_pkEffect->GetTechnique(index), description))
        {
            continue;
        }
        NiD3DXEffectTechniquePtr technique = new NiD3DXEffectTechnique;
        technique->BuildFromDescription(description);
        technique->SetFile(this);
        // This marks the parameters the technique reads, which the erase below goes by, so no
        // technique is left pointing at an erased parameter.
        AddTechnique(technique);
    }
    // What no technique reads is never set: it need not be kept.
    std::erase_if(m_kParameters,
                  [](const std::unique_ptr<NiD3DXEffectParameter>& parameter) { return !parameter->IsUsed(); });
    m_bParsed = true;
    return true;
}

void NiD3DXEffectFile::AddTechnique(NiD3DXEffectTechnique* technique)
{
    // An effect compiler cannot tell which parameters a technique reads: all of them count.
    void* queried = nullptr;
    ID3DXEffect* effect = nullptr;
    if (SUCCEEDED(m_pkEffect->QueryInterface(IID_ID3DXEffect, &queried)) && queried)
    {
        effect = static_cast<ID3DXEffect*>(queried);
    }
    // Without the full interface the handle stays null and is never used, because the test in the
    // loop already passes on the missing effect.
    const D3DXHANDLE handle = effect ? effect->GetTechniqueByName(technique->GetName().c_str()) : nullptr;
    for (const std::unique_ptr<NiD3DXEffectParameter>& parameter : m_kParameters)
    {
        if (!effect ||
            effect->IsParameterUsed(effect->GetParameterByName(nullptr, parameter->GetName().c_str()), handle))
        {
            parameter->MarkUsed();
            technique->AppendParameter(parameter.get());
        }
    }
    if (effect)
    {
        // Gives back the reference added by QueryInterface; the file's own reference stays.
        effect->Release();
    }
    // Techniques with the same key name share one set, made when the first of them arrives.
    const std::string& key = technique->GetKeyName();
    NiD3DXEffectTechniqueSet* set = TechniqueSetFor(key.c_str());
    if (!set)
    {
        set = new NiD3DXEffectTechniqueSet(key.c_str());
        m_kSets.push_back(set);
    }
    set->StoreTechnique(technique);
}

bool NiD3DXEffectFile::LinkHandles()
{
    if (!HoldsLiveEffect())
    {
        return false;
    }
    // A handle is only good for the effect it was taken from, so each newly adopted live effect
    // has to pass through here before anything is drawn with it.
    for (const std::unique_ptr<NiD3DXEffectParameter>& parameter : m_kParameters)
    {
        parameter->Relink(m_pkLiveEffect);
    }
    for (NiD3DXEffectTechnique* technique : Techniques())
    {
        technique->Refresh(m_pkLiveEffect);
    }
    return true;
}

NiShader* NiD3DXEffectFile::ShaderFor(NiD3DRendererServices* renderer, const char* name, std::uint32_t implementation)
{
    // The result is not checked: the sets survive without a live effect, and the set found decides
    // what it can return.
    ReloadForRenderer(renderer);
    NiD3DXEffectTechniqueSet* set = TechniqueSetFor(name);
    return set ? set->ShaderFor(renderer, implementation) : nullptr;
}

bool NiD3DXEffectFile::ReloadForRenderer(NiD3DRendererServices* renderer)
{
    NiD3DXEffectFactory::Instance();
    // The renderer is bound first because the factory compiles for the bound device.
    NiD3DXEffectFactory::UseRenderer(renderer);
    NiD3DXEffectFactory::ObtainFile(m_kName.c_str());
    // Success is judged by the effect this object now holds, not by the pointer ObtainFile
    // returns.
    return LinkHandles();
}

NiD3DXEffectTechniqueSet* NiD3DXEffectFile::TechniqueSetFor(const char* shaderName) const
{
    if (!shaderName)
    {
        return nullptr;
    }
    for (const NiD3DXEffectTechniqueSetPtr& set : m_kSets)
    {
        if (set->GetName() == shaderName)
        {
            return set;
        }
    }
    return nullptr;
}

NiD3DXEffectTechnique* NiD3DXEffectFile::TechniqueFor(const char* shaderName, std::uint32_t implementation) const
{
    NiD3DXEffectTechniqueSet* set = TechniqueSetFor(shaderName);
    return set ? set->TechniqueAt(implementation) : nullptr;
}

std::vector<NiD3DXEffectTechnique*> NiD3DXEffectFile::Techniques() const
{
    std::vector<NiD3DXEffectTechnique*> techniques;
    for (const NiD3DXEffectTechniqueSetPtr& set : m_kSets)
    {
        for (std::uint32_t i = 0; i < set->GetSlotCount(); ++i)
        {
            // Slots that give null are passed over, so positions in the result need not match
            // implementation numbers.
            if (NiD3DXEffectTechnique* technique = set->TechniqueAt(i))
            {
                techniques.push_back(technique);
            }
        }
    }
    return techniques;
}

NiD3DXEffectParameter* NiD3DXEffectFile::ParameterNamed(const char* name) const
{
    for (const std::unique_ptr<NiD3DXEffectParameter>& parameter : m_kParameters)
    {
        // The match is exact and case-sensitive; a null name finds nothing.
        if (name && parameter->GetName() == name)
        {
            return parameter.get();
        }
    }
    return nullptr;
}

void NiD3DXEffectFile::DropEffect()
{
    if (!m_pkEffect)
    {
        return;
    }
    if (m_bEffectValid && m_pkLiveEffect)
    {
        // This has to come before the Release, after which the effect may no longer exist.
        m_pkLiveEffect->SetStateManager(nullptr);
    }
    m_pkEffect->Release();
    m_pkEffect = nullptr;
    m_pkLiveEffect = nullptr;
    m_bEffectValid = false;
    // Handles and shaders belonged to the effect; the next request makes them again. (A
    // technique's shader calls back here while it lets go, and finds no effect.)
    for (const NiD3DXEffectTechniqueSetPtr& set : m_kSets)
    {
        set->DropShaders();
    }
    for (const std::unique_ptr<NiD3DXEffectParameter>& parameter : m_kParameters)
    {
        // File textures go too; ApplyTextureFile loads them again on the next use.
        parameter->DropTexture();
    }
}
