/*
 * Saves a fixed set of Direct3D 9 states and bindings so that drawing code can change them and
 * then put the device back. Capture reads each listed state into a flat list of kind, id and
 * value, and takes references on the bound objects. Restore replays that list, rebinds the objects
 * and drops the references, which leaves the block empty and ready for reuse.
 * SetScreenDrawingStates overwrites states without saving them, so a caller who wants the old ones
 * back must Capture before it and Restore after.
 */
#include "platform/d3dx9/DeviceStateBlock.h"

namespace d3dx9
{
namespace
{
// Each render state that SetScreenDrawingStates writes has to be in this list; one written there
// but missing here would keep its new value after Restore.
const D3DRENDERSTATETYPE kRenderStates[] = {
    D3DRS_ALPHABLENDENABLE,
    D3DRS_SRCBLEND,
    D3DRS_DESTBLEND,
    D3DRS_BLENDOP,
    D3DRS_ALPHATESTENABLE,
    D3DRS_ALPHAREF,
    D3DRS_ALPHAFUNC,
    D3DRS_CULLMODE,
    D3DRS_ZENABLE,
    D3DRS_ZWRITEENABLE,
    D3DRS_LIGHTING,
    D3DRS_FOGENABLE,
    D3DRS_FILLMODE,
    D3DRS_STENCILENABLE,
    D3DRS_CLIPPING,
    D3DRS_COLORWRITEENABLE,
    D3DRS_SEPARATEALPHABLENDENABLE,
    D3DRS_SCISSORTESTENABLE,
    D3DRS_TEXTUREFACTOR,
    D3DRS_VERTEXBLEND,
    D3DRS_SRGBWRITEENABLE,
};
// Capture reads this list for stage 0 and again for stage 1, because drawing also switches stage 1
// off.
const D3DTEXTURESTAGESTATETYPE kStageStates[] = {
    D3DTSS_COLOROP,   D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_COLORARG0,     D3DTSS_ALPHAOP,
    D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2, D3DTSS_ALPHAARG0, D3DTSS_TEXCOORDINDEX, D3DTSS_TEXTURETRANSFORMFLAGS,
    D3DTSS_RESULTARG};
const D3DSAMPLERSTATETYPE kSamplerStates[] = {D3DSAMP_ADDRESSU,  D3DSAMP_ADDRESSV,  D3DSAMP_MINFILTER,
                                              D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER, D3DSAMP_SRGBTEXTURE};
} // namespace

void DeviceStateBlock::Capture(IDirect3DDevice9* device)
{
    // Capturing over a live capture would overwrite the held pointers and lose their references,
    // so the earlier one is put back first. On an empty block this returns at once.
    Restore();
    m_device = device;
    m_device->AddRef();
    m_values.clear();
    for (D3DRENDERSTATETYPE s : kRenderStates)
    {
        DWORD v = 0;
        device->GetRenderState(s, &v);
        m_values.push_back({0, s, v});
    }
    for (DWORD stage = 0; stage < 2; ++stage)
    {
        for (D3DTEXTURESTAGESTATETYPE s : kStageStates)
        {
            DWORD v = 0;
            device->GetTextureStageState(stage, s, &v);
            // The stage is folded into the kind: stage 0 is stored as 1 and stage 1 as 2, and
            // Restore subtracts 1 to get it back.
            m_values.push_back({1 + stage, s, v});
        }
    }
    for (D3DSAMPLERSTATETYPE s : kSamplerStates)
    {
        DWORD v = 0;
        device->GetSamplerState(0, s, &v);
        m_values.push_back({3, s, v});
    }
    device->GetFVF(&m_fvf);
    // This and the following getters add a reference to what they return, which Restore must
    // release. A slot with nothing bound leaves the member null.
    device->GetVertexDeclaration(&m_declaration);
    device->GetVertexShader(&m_vertexShader);
    device->GetPixelShader(&m_pixelShader);
    device->GetTexture(0, &m_texture);
    // Indexed user-pointer draws unbind the index buffer, as Direct3D does.
    device->GetIndices(&m_indices);
}

void DeviceStateBlock::Restore()
{
    if (!m_device)
    {
        return;
    }
    for (const Value& v : m_values)
    {
        if (v.kind == 0)
        {
            m_device->SetRenderState(v.id, v.value);
        }
        else if (v.kind == 3)
        {
            m_device->SetSamplerState(0, v.id, v.value);
        }
        else
        {
            m_device->SetTextureStageState(v.kind - 1, v.id, v.value);
        }
    }
    // A declaration and an FVF replace each other on the device, so just one is set back; the FVF
    // counts only when no declaration was held.
    if (m_declaration)
    {
        m_device->SetVertexDeclaration(m_declaration);
        m_declaration->Release();
    }
    else
    {
        m_device->SetFVF(m_fvf);
    }
    // Null is passed on as it is, since setting null unbinds whatever the drawing code left in
    // that slot.
    m_device->SetVertexShader(m_vertexShader);
    m_device->SetPixelShader(m_pixelShader);
    m_device->SetTexture(0, m_texture);
    m_device->SetIndices(m_indices);
    if (m_indices)
    {
        m_indices->Release();
    }
    if (m_vertexShader)
    {
        m_vertexShader->Release();
    }
    if (m_pixelShader)
    {
        m_pixelShader->Release();
    }
    if (m_texture)
    {
        m_texture->Release();
    }
    m_declaration = nullptr;
    m_vertexShader = nullptr;
    m_pixelShader = nullptr;
    m_texture = nullptr;
    m_indices = nullptr;
    m_values.clear();
    // The device goes last, after the calls that need it, and the null pointer marks the block as
    // empty.
    m_device->Release();
    m_device = nullptr;
}

void SetScreenDrawingStates(IDirect3DDevice9* device, bool textured, bool alphaBlend)
{
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, alphaBlend ? TRUE : FALSE);
    device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, alphaBlend ? TRUE : FALSE);
    device->SetRenderState(D3DRS_ALPHAREF, 0);
    // With a reference of 0, GREATER drops pixels whose alpha is exactly 0 and keeps those from 1
    // up.
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    // Without a texture the stage passes argument 2, the diffuse colour, straight through, so
    // argument 1 is ignored.
    device->SetTextureStageState(0, D3DTSS_COLOROP, textured ? D3DTOP_MODULATE : D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, textured ? D3DTOP_MODULATE : D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetTextureStageState(0, D3DTSS_RESULTARG, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    if (!textured)
    {
        device->SetTexture(0, nullptr);
    }
}
} // namespace d3dx9
