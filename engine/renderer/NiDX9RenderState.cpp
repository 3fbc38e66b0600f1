/*
 * Mirrors what was last sent to the Direct3D 9 device, so that binding the same thing twice costs
 * no device call. A bind compares with the cached value, may keep the old one in a single saved
 * slot, updates the cache and then calls the device if there is one; a recall binds the saved slot
 * again. FVF codes and declarations replace each other, and the mode byte tells which one is live.
 * Shaders and declarations are held as plain pointers, so they must be forgotten here before they
 * are released.
 */
#include "engine/renderer/NiDX9RenderState.h"

#include "engine/renderer/NiDX9ShaderConstantManager.h"

#include <bit>

NiDX9RenderState::NiDX9RenderState(NiRenderer* renderer, IDirect3DDevice9* device, const D3DCAPS9& caps)
    : NiD3DRenderState(renderer, device), m_kCaps(caps)
{
}

NiDX9RenderState* NiDX9RenderState::Build(NiRenderer* renderer, IDirect3DDevice9* device, const D3DCAPS9& caps,
                                          bool creationFlagA, bool zBuffer, bool wBufferPreference, bool forceZBuffer)
{
    auto* state = new NiDX9RenderState(renderer, device, caps);
    // This reference is the caller's to drop. SetUpDevice first stores the object in its smart
    // pointer and only then calls DecRefCount, so the count does not reach zero in between.
    state->IncRefCount();
    if (creationFlagA)
    {
        state->m_uiModeFlags |= MODE_CREATION_A;
    }
    state->ReadDeviceCaps();
    state->SetDefaultZEnable(zBuffer ? 1 : 0);
    if (forceZBuffer)
    {
        state->m_uiModeFlags |= MODE_FORCED_ZBUFFER;
        // Comes after the call above so that forcing wins: with zBuffer false and forceZBuffer
        // true the default goes to 0 and then to 1.
        state->SetDefaultZEnable(1);
    }
    if (zBuffer)
    {
        state->m_uiModeFlags |= MODE_ZBUFFER;
    }
    state->m_bWBufferPreference = wBufferPreference;
    state->m_spConstants = NiDX9ShaderConstantManager::Make(device, caps, state->m_uiBehaviorFlags, state);
    return state;
}

float NiDX9RenderState::ReadDepthBias() const
{
    // Direct3D carries the bias as the bits of a float inside a DWORD. A numeric conversion would
    // turn 0.5 into 0, while the bit cast gives 0x3F000000.
    return std::bit_cast<float>(ReadRenderState(D3DRS_DEPTHBIAS));
}

void NiDX9RenderState::WriteDepthBias(float bias)
{
    WriteRenderState(D3DRS_DEPTHBIAS, std::bit_cast<std::uint32_t>(bias));
}

void NiDX9RenderState::ResetShaderBindings()
{
    // With code 0, a null declaration and mode 0 in the cache, the next valid format or
    // declaration cannot match it and so reaches the device.
    m_uiFVF = 0;
    m_uiSavedFVF = 0;
    m_bFVFSaved = false;
    m_pkDeclaration = nullptr;
    m_pkSavedDeclaration = nullptr;
    m_bDeclarationSaved = false;
    m_ucDeclarationMode = 0;
    m_ucSavedDeclarationMode = 0;
    NiD3DRenderState::ResetShaderBindings();
}

void NiDX9RenderState::StoreShaderBindings()
{
    m_uiSavedFVF = m_uiFVF;
    m_bFVFSaved = true;
    m_pkSavedDeclaration = m_pkDeclaration;
    m_bDeclarationSaved = true;
    m_ucSavedDeclarationMode = m_ucDeclarationMode;
}

void NiDX9RenderState::RecallShaderBindings()
{
    // The binding that was in use when stored comes last, so its mode is the one restored (a
    // declaration left over from an earlier draw must not win over a stored vertex format).
    if (m_ucSavedDeclarationMode != 0)
    {
        RecallFVF();
        RecallDeclaration();
    }
    else
    {
        // Example: an FVF code was in use when stored, and declaration D was left over. D is bound
        // first and sets mode 1, then the code sets mode 0 and is sent last.
        RecallDeclaration();
        RecallFVF();
    }
}

void NiDX9RenderState::BindVertexShader(IDirect3DVertexShader9* shader, bool save)
{
    if (save)
    {
        // Saves even when the same shader is bound again, unlike BindFVF and BindDeclaration,
        // which return before saving if nothing changes.
        m_pkSavedVertexShader = m_pkVertexShader;
        m_bVertexShaderSaved = true;
    }
    if (shader != m_pkVertexShader)
    {
        m_pkVertexShader = shader;
        if (m_pkDevice)
        {
            m_pkDevice->SetVertexShader(shader);
        }
    }
}

IDirect3DVertexShader9* NiDX9RenderState::BoundVertexShader() const
{
    return m_pkVertexShader;
}

void NiDX9RenderState::RecallVertexShader()
{
    if (m_bVertexShaderSaved)
    {
        // The saved flag stays set, so a second recall binds the same shader again.
        BindVertexShader(m_pkSavedVertexShader);
    }
}

void NiDX9RenderState::ForgetVertexShader(IDirect3DVertexShader9* shader)
{
    if (!shader)
    {
        return;
    }
    if (m_pkVertexShader == shader)
    {
        m_pkVertexShader = nullptr;
        if (m_pkDevice)
        {
            m_pkDevice->SetVertexShader(nullptr);
        }
    }
    if (m_pkSavedVertexShader == shader)
    {
        // The saved flag is left as it is: a later recall binds null instead of the released
        // shader.
        m_pkSavedVertexShader = nullptr;
    }
}

void NiDX9RenderState::BindFVF(DWORD fvf, bool save)
{
    // The code is compared only in FVF mode. After a declaration was bound the device no longer
    // uses the cached code, so the same code has to be sent again.
    if (fvf == 0 || (m_ucDeclarationMode == 0 && fvf == m_uiFVF))
    {
        return;
    }
    m_ucDeclarationMode = 0;
    if (save)
    {
        // Keeps the last code bound, even if a declaration was in use since. The mode is not saved
        // here; only StoreShaderBindings does that.
        m_uiSavedFVF = m_uiFVF;
        m_bFVFSaved = true;
    }
    m_uiFVF = fvf;
    if (m_pkDevice)
    {
        m_pkDevice->SetFVF(fvf);
    }
}

DWORD NiDX9RenderState::BoundFVF() const
{
    return m_ucDeclarationMode == 0 ? m_uiFVF : 0;
}

void NiDX9RenderState::RecallFVF()
{
    // Before anything was saved there is nothing to put back.
    if (m_bFVFSaved)
    {
        BindFVF(m_uiSavedFVF);
    }
}

void NiDX9RenderState::ForgetFVF(DWORD fvf)
{
    if (m_ucDeclarationMode != 0 || fvf == 0)
    {
        return;
    }
    if (m_uiFVF == fvf)
    {
        m_uiFVF = D3DFVF_XYZ;
        if (m_pkDevice)
        {
            m_pkDevice->SetFVF(D3DFVF_XYZ);
        }
    }
    if (m_uiSavedFVF == fvf)
    {
        m_uiSavedFVF = D3DFVF_XYZ;
    }
}

void NiDX9RenderState::BindDeclaration(IDirect3DVertexDeclaration9* declaration, bool save)
{
    if (!declaration || (m_ucDeclarationMode != 0 && declaration == m_pkDeclaration))
    {
        return;
    }
    m_ucDeclarationMode = 1;
    if (save)
    {
        m_pkSavedDeclaration = m_pkDeclaration;
        m_bDeclarationSaved = true;
    }
    m_pkDeclaration = declaration;
    if (m_pkDevice)
    {
        m_pkDevice->SetVertexDeclaration(declaration);
    }
}

IDirect3DVertexDeclaration9* NiDX9RenderState::BoundDeclaration() const
{
    return m_ucDeclarationMode != 0 ? m_pkDeclaration : nullptr;
}

void NiDX9RenderState::RecallDeclaration()
{
    if (m_bDeclarationSaved)
    {
        BindDeclaration(m_pkSavedDeclaration);
    }
}

void NiDX9RenderState::ForgetDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    if (m_ucDeclarationMode == 0 || !declaration)
    {
        return;
    }
    if (m_pkDeclaration == declaration)
    {
        m_pkDeclaration = nullptr;
        if (m_pkDevice)
        {
            m_pkDevice->SetVertexDeclaration(nullptr);
        }
    }
    if (m_pkSavedDeclaration == declaration)
    {
        m_pkSavedDeclaration = nullptr;
    }
}

void NiDX9RenderState::WriteSamplerState(std::uint32_t sampler, std::uint32_t state, std::uint32_t value, bool save)
{
    if (sampler >= STAGE_COUNT || state >= SAMPLER_STATE_COUNT)
    {
        return;
    }
    StatePair& pair = m_aakSamplerStates[sampler][state];
    // An unchanged value returns before the save, so the saved slot keeps its older value.
    if (value == pair.m_uiCurrent)
    {
        return;
    }
    if (save)
    {
        pair.m_uiSaved = pair.m_uiCurrent;
    }
    pair.m_uiCurrent = value;
    // Engine indices 13 to 16 have no Direct3D sampler state: kept, never sent.
    if (m_pkDevice && state <= 12)
    {
        // Engine indices start at 0 and Direct3D's at 1: index 0 becomes D3DSAMP_ADDRESSU (1) and
        // index 12 becomes D3DSAMP_DMAPOFFSET (13).
        m_pkDevice->SetSamplerState(sampler, state + 1, value);
    }
}

std::uint32_t NiDX9RenderState::ReadSamplerState(std::uint32_t sampler, std::uint32_t state) const
{
    return sampler < STAGE_COUNT && state < SAMPLER_STATE_COUNT ? m_aakSamplerStates[sampler][state].m_uiCurrent
                                                                : UNSET_STATE;
}

std::uint32_t NiDX9RenderState::ReadSavedSamplerState(std::uint32_t sampler, std::uint32_t state) const
{
    return sampler < STAGE_COUNT && state < SAMPLER_STATE_COUNT ? m_aakSamplerStates[sampler][state].m_uiSaved
                                                                : UNSET_STATE;
}

void NiDX9RenderState::RecallSamplerState(std::uint32_t sampler, std::uint32_t state)
{
    if (sampler < STAGE_COUNT && state < SAMPLER_STATE_COUNT)
    {
        WriteSamplerState(sampler, state, m_aakSamplerStates[sampler][state].m_uiSaved);
    }
}

void NiDX9RenderState::SelectSoftwareProcessing(bool software)
{
    if (software == m_bSoftwareProcessing || !(m_uiBehaviorFlags & D3DCREATE_MIXED_VERTEXPROCESSING))
    {
        return;
    }
    m_bSoftwareProcessing = software;
    if (m_pkDevice)
    {
        m_pkDevice->SetSoftwareVertexProcessing(software ? TRUE : FALSE);
    }
    // Unbinds the current shader on the device and in the cache, so the next BindVertexShader
    // sends its shader under the new processing mode instead of skipping it as already bound.
    ForgetVertexShader(m_pkVertexShader);
}

bool NiDX9RenderState::UsesSoftwareProcessing() const
{
    return m_bSoftwareProcessing;
}

void NiDX9RenderState::ReadDeviceCaps()
{
    // Clears just the three flags worked out here; the creation and z-buffer flags set by Build
    // survive another call.
    m_uiModeFlags &= ~(MODE_TABLE_FOG | MODE_WBUFFER | MODE_INDEPENDENT_UV);
    if ((m_kCaps.RasterCaps & D3DPRASTERCAPS_FOGTABLE) && (m_kCaps.RasterCaps & D3DPRASTERCAPS_WFOG))
    {
        m_uiModeFlags |= MODE_TABLE_FOG;
    }
    if (m_kCaps.RasterCaps & D3DPRASTERCAPS_WBUFFER)
    {
        m_uiModeFlags |= MODE_WBUFFER;
    }
    if (m_kCaps.TextureAddressCaps & D3DPTADDRESSCAPS_INDEPENDENTUV)
    {
        m_uiModeFlags |= MODE_INDEPENDENT_UV;
    }
    const DWORD processing =
        m_uiBehaviorFlags &
        (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING);
    // True only for a purely software device. A mixed device starts with false and is switched
    // through SelectSoftwareProcessing.
    m_bSoftwareProcessing = processing == D3DCREATE_SOFTWARE_VERTEXPROCESSING;
}
