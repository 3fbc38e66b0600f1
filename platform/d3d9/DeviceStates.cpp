// State calls: they record what the next draw uses and touch no GL.
#include "platform/d3d9/BaseTexture.h"
#include "platform/d3d9/Buffers.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/ShaderObjects.h"
#include "platform/d3d9/Surface.h"
#include "platform/d3d9/VertexDeclaration.h"

#include <cstring>

namespace d3d9
{
namespace
{
// Gives the set, get and multiply calls one shared mapping from transform type to storage, with
// null for a type that names no matrix. The pointer leads into the live state, so the caller must
// hold the device lock for as long as it uses it.
D3DMATRIX* TransformSlot(DeviceState& state, D3DTRANSFORMSTATETYPE type)
{
    if (type == D3DTS_VIEW)
    {
        return &state.view;
    }
    if (type == D3DTS_PROJECTION)
    {
        return &state.projection;
    }
    // The eight texture types are consecutive, so the difference is the stage number:
    // D3DTS_TEXTURE3 gives 3.
    if (type >= D3DTS_TEXTURE0 && type <= D3DTS_TEXTURE7)
    {
        return &state.texture[type - D3DTS_TEXTURE0];
    }
    // World matrices occupy the types from D3DTS_WORLD upward, 256 of them, the last at
    // D3DTS_WORLD + 255. Indexing is valid because SetDefaults has sized the vector to the same
    // count.
    if (type >= D3DTS_WORLD && type < D3DTS_WORLD + kMaxWorldMatrices)
    {
        return &state.world[type - D3DTS_WORLD];
    }
    return nullptr;
}

// The states the fixed-function programs read as uniforms (the rest choose the program or GL
// state): only a change of one of these makes the next draw upload the uniforms again.
bool RenderStateFeedsUniforms(D3DRENDERSTATETYPE state)
{
    // SetRenderState advances lightingSerial for these. A state that becomes a uniform must be
    // added here, or programs would go on drawing with its old value.
    switch (state)
    {
    case D3DRS_AMBIENT:
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY:
    case D3DRS_FOGCOLOR:
    case D3DRS_TEXTUREFACTOR:
    case D3DRS_ALPHAREF:
        return true;
    default:
        return false;
    }
}

// The same test for texture stage states: the stage constant and the bump mapping values are
// numbers fed to the program. Operations and arguments are left out because they select a program
// instead.
bool StageStateFeedsUniforms(D3DTEXTURESTAGESTATETYPE state)
{
    switch (state)
    {
    case D3DTSS_CONSTANT:
    case D3DTSS_BUMPENVMAT00:
    case D3DTSS_BUMPENVMAT01:
    case D3DTSS_BUMPENVMAT10:
    case D3DTSS_BUMPENVMAT11:
    case D3DTSS_BUMPENVLSCALE:
    case D3DTSS_BUMPENVLOFFSET:
        return true;
    default:
        return false;
    }
}

// Writes a run of registers into one constant bank; width is the number of elements per register.
// With width 4, start 10 and count 2, eight elements are written from element 40 on. The caller
// holds the lock.
template <class T> HRESULT CopyConstants(T* bank, UINT registers, UINT width, UINT start, const T* data, UINT count)
{
    // A run that does not fit is refused whole, with nothing written. In a bank of 256, start 255
    // with count 1 fits and count 2 does not. A count of 0 succeeds and copies nothing.
    if (!data || start + count > registers)
    {
        return D3DERR_INVALIDCALL;
    }
    std::memcpy(bank + start * width, data, sizeof(T) * width * count);
    return D3D_OK;
}

// The reverse of CopyConstants with the same limits, so any run that could be written can be read
// back. On failure the caller's array is left as it was.
template <class T> HRESULT ReadConstants(const T* bank, UINT registers, UINT width, UINT start, T* data, UINT count)
{
    if (!data || start + count > registers)
    {
        return D3DERR_INVALIDCALL;
    }
    std::memcpy(data, bank + start * width, sizeof(T) * width * count);
    return D3D_OK;
}
} // namespace

// Stores the matrix for the next draw. The serial advances even if the new matrix equals the old
// one, since no comparison is made.
HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    D3DMATRIX* slot = TransformSlot(m_state, type);
    if (!slot || !matrix)
    {
        return D3DERR_INVALIDCALL;
    }
    *slot = *matrix;
    ++m_state.transformSerial;
    // Lights are kept in view space, so a new view matrix makes their uploaded positions and
    // directions stale as well. The other transforms do not affect them.
    if (type == D3DTS_VIEW)
    {
        ++m_state.viewSerial;
    }
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    D3DMATRIX* slot = TransformSlot(m_state, type);
    if (!slot || !matrix)
    {
        return D3DERR_INVALIDCALL;
    }
    *matrix = *slot;
    return D3D_OK;
}

// Changes the stored matrix in place and needs the same serial updates as SetTransform.
HRESULT Device::MultiplyTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    D3DMATRIX* slot = TransformSlot(m_state, type);
    // The slot is tested along with the argument because the next step both reads and writes
    // through it.
    if (!slot || !matrix)
    {
        return D3DERR_INVALIDCALL;
    }
    *slot = Multiply(*matrix, *slot);
    ++m_state.transformSerial;
    if (type == D3DTS_VIEW)
    {
        ++m_state.viewSerial;
    }
    return D3D_OK;
}

// Refuses a viewport that is empty or reaches beyond render target 0, and the earlier one then
// stays in force. Without a target there is nothing to measure against, so the values are taken as
// they are.
HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport)
{
    if (!viewport)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (Surface* target = m_renderTargets[0])
    {
        // The far edges may touch the target's edges. On a 640 wide target, X = 100 with Width =
        // 540 ends exactly at 640 and passes, while a width of 541 fails.
        if (viewport->X + viewport->Width > target->Desc().Width ||
            viewport->Y + viewport->Height > target->Desc().Height || viewport->Width == 0 || viewport->Height == 0)
        {
            return D3DERR_INVALIDCALL;
        }
    }
    m_state.viewport = *viewport;
    // The viewport shares the serial of the matrices, so changing it makes programs refresh their
    // transform uniforms too.
    ++m_state.transformSerial;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport)
{
    if (!viewport)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    *viewport = m_state.viewport;
    return D3D_OK;
}

// Copies the material, so the caller may change or free its own afterwards. The new values reach
// the programs through lightingSerial.
HRESULT Device::SetMaterial(const D3DMATERIAL9* material)
{
    if (!material)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_state.material = *material;
    ++m_state.lightingSerial;
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* material)
{
    if (!material)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    *material = m_state.material;
    return D3D_OK;
}

// Light types run from D3DLIGHT_POINT, 1, to D3DLIGHT_DIRECTIONAL, 3, so a zero-filled struct is
// refused. The index is free to be any number, because lights sit in a map and not in a fixed
// array.
HRESULT Device::SetLight(DWORD index, const D3DLIGHT9* light)
{
    if (!light || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    // Indexing the map adds a slot when there is none, switched off. For an existing slot only the
    // description is replaced, so a light that is on stays on.
    m_state.lights[index].light = *light;
    ++m_state.lightingSerial;
    return D3D_OK;
}

HRESULT Device::GetLight(DWORD index, D3DLIGHT9* light)
{
    if (!light)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    // A lookup that adds nothing: asking for an unknown light must not bring it into being.
    const auto found = m_state.lights.find(index);
    if (found == m_state.lights.end())
    {
        return D3DERR_INVALIDCALL;
    }
    *light = found->second.light;
    return D3D_OK;
}

// Switches a light on or off, creating it with default values if the index is new. The limit is
// checked before anything is changed, so a refused call leaves no slot behind.
HRESULT Device::LightEnable(DWORD index, BOOL enable)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    auto found = m_state.lights.find(index);
    // A light that is already on is not counted against the limit again. With eight allowed and
    // eight on, enabling one of them once more succeeds, while enabling a ninth fails.
    const bool wasEnabled = found != m_state.lights.end() && found->second.enabled;
    if (enable && !wasEnabled)
    {
        // No more lights may be on at once than the caps promise; the draw would drop the rest.
        UINT enabledCount = 0;
        for (const auto& entry : m_state.lights)
        {
            enabledCount += entry.second.enabled ? 1 : 0;
        }
        if (enabledCount >= m_caps.MaxActiveLights)
        {
            return D3DERR_INVALIDCALL;
        }
    }
    // This is reached when disabling as well: turning off an unknown index stores the default
    // light in the off state, and GetLight finds it from then on.
    if (found == m_state.lights.end())
    {
        // Enabling a light that was never set gives Direct3D's default: white, shining along +z.
        LightSlot slot;
        slot.light.Type = D3DLIGHT_DIRECTIONAL;
        slot.light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        slot.light.Direction = {0.0f, 0.0f, 1.0f};
        found = m_state.lights.emplace(index, slot).first;
    }
    found->second.enabled = enable != FALSE;
    ++m_state.lightingSerial;
    return D3D_OK;
}

// Distinguishes a light that is off, which gives FALSE, from one that does not exist, which gives
// an error.
HRESULT Device::GetLightEnable(DWORD index, BOOL* enable)
{
    if (!enable)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    const auto found = m_state.lights.find(index);
    if (found == m_state.lights.end())
    {
        return D3DERR_INVALIDCALL;
    }
    *enable = found->second.enabled ? TRUE : FALSE;
    return D3D_OK;
}

// Each of the six planes is four floats, the coefficients of its equation. They are stored
// untransformed, and no serial is advanced. Whether a plane takes part is a separate render state.
HRESULT Device::SetClipPlane(DWORD index, const float* plane)
{
    if (index >= 6 || !plane)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    std::memcpy(m_state.clipPlanes[index], plane, sizeof(float) * 4);
    return D3D_OK;
}

HRESULT Device::GetClipPlane(DWORD index, float* plane)
{
    if (index >= 6 || !plane)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    std::memcpy(plane, m_state.clipPlanes[index], sizeof(float) * 4);
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // The state number indexes a table of 256 entries directly, so this bound protects the
    // neighbouring memory. Numbers below it are accepted even when Direct3D gives them no meaning,
    // and can be read back.
    if (state >= 256)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    DWORD& slot = m_state.renderStates[state];
    // The comparison has to happen before the slot is overwritten. Programs that set the same fog
    // color or texture factor before each draw thus cause no repeated upload.
    if (slot != value && RenderStateFeedsUniforms(state))
    {
        ++m_state.lightingSerial;
    }
    slot = value;
    return D3D_OK;
}

// Returns the raw DWORD, so a float state such as fog density comes back as its bit pattern, just
// as it was set.
HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (state >= 256 || !value)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    *value = m_state.renderStates[state];
    return D3D_OK;
}

// Binds a texture to a pixel or vertex sampler; null empties the slot. A texture that reports
// itself as not bindable is refused, and the earlier binding stays.
HRESULT Device::SetTexture(DWORD sampler, IDirect3DBaseTexture9* texture)
{
    // Turns the Direct3D number into a compact slot: 0..15 stay the same and 257..260 become
    // 16..19. Anything else, such as 16 or 256, yields kSamplerSlots and fails the next test.
    const UINT stage = SamplerSlot(sampler);
    if (stage >= kSamplerSlots)
    {
        return D3DERR_INVALIDCALL;
    }
    // Slots hold SampledTexture pointers, not the public interface, so the conversion is made at
    // run time; GetTexture converts back the same way.
    SampledTexture* bound = texture ? dynamic_cast<SampledTexture*>(texture) : nullptr;
    if (bound && !bound->Bindable())
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_textures[stage] = bound;
    return D3D_OK;
}

// The caller receives a reference of its own and must release it. An empty slot gives null and
// still counts as success.
HRESULT Device::GetTexture(DWORD sampler, IDirect3DBaseTexture9** texture)
{
    const UINT stage = SamplerSlot(sampler);
    if (stage >= kSamplerSlots || !texture)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    *texture = m_textures[stage] ? dynamic_cast<IDirect3DBaseTexture9*>(m_textures[stage]) : nullptr;
    if (*texture)
    {
        (*texture)->AddRef();
    }
    return D3D_OK;
}

// Stage states exist only for the eight fixed-function stages, so the stage is used as the index
// itself, without the sampler mapping.
HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= kMaxStages || type >= kStageStateCount)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    DWORD& slot = m_state.stageStates[stage][type];
    // As with render states, only a real change of a value that is uploaded advances the serial.
    // Changing an operation leaves it alone.
    if (slot != value && StageStateFeedsUniforms(type))
    {
        ++m_state.lightingSerial;
    }
    slot = value;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= kMaxStages || type >= kStageStateCount || !value)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    *value = m_state.stageStates[stage][type];
    return D3D_OK;
}

// Sampler states are indexed by the same slots as the textures, so a vertex sampler such as 258
// lands in row 17. No serial advances, because these values are not among the uniforms tracked
// here.
HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    const UINT slot = SamplerSlot(sampler);
    if (slot >= kSamplerSlots || type >= kSamplerStateCount)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_state.samplerStates[slot][type] = value;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    const UINT slot = SamplerSlot(sampler);
    if (slot >= kSamplerSlots || type >= kSamplerStateCount || !value)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    *value = m_state.samplerStates[slot][type];
    return D3D_OK;
}

// Only records the rectangle. Whether it has any effect depends on the scissor test render state,
// which is set separately.
HRESULT Device::SetScissorRect(const RECT* rect)
{
    if (!rect)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_state.scissor = *rect;
    return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* rect)
{
    if (!rect)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    *rect = m_state.scissor;
    return D3D_OK;
}

// Switching is possible only on a device created with mixed vertex processing; on others the mode
// was fixed at creation and the call fails.
HRESULT Device::SetSoftwareVertexProcessing(BOOL software)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (!(m_behavior & D3DCREATE_MIXED_VERTEXPROCESSING))
    {
        return D3DERR_INVALIDCALL;
    }
    m_state.softwareVertexProcessing = software != FALSE;
    return D3D_OK;
}

BOOL Device::GetSoftwareVertexProcessing()
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    // A device created for software processing reports TRUE whatever the stored flag says, since
    // SetSoftwareVertexProcessing refuses to change the flag there.
    if (m_behavior & D3DCREATE_SOFTWARE_VERTEXPROCESSING)
    {
        return TRUE;
    }
    return m_state.softwareVertexProcessing ? TRUE : FALSE;
}

// The declaration must be one created by this implementation, since the cast does not check; null
// removes the current one.
HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_declaration = static_cast<VertexDeclaration*>(declaration);
    // A declaration set directly replaces any vertex format code, so GetFVF reports 0 until SetFVF
    // is called again.
    m_state.fvf = 0;
    return D3D_OK;
}

// Also returns declarations that SetFVF built from a format code, because both calls store into
// the same member. The added reference belongs to the caller.
HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration)
{
    if (!declaration)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    *declaration = m_declaration;
    if (m_declaration)
    {
        m_declaration->AddRef();
    }
    return D3D_OK;
}

// Selects a vertex layout by format code, turning the code into a declaration so that draws have
// only one kind of layout to deal with.
HRESULT Device::SetFVF(DWORD fvf)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_state.fvf = fvf;
    // Zero names no layout, so only the recorded code changes and the current declaration stays
    // selected.
    if (fvf == 0)
    {
        return D3D_OK;
    }
    // Each code is converted once and kept, so programs that switch between a few formats do not
    // build a new declaration on every call.
    auto found = m_fvfDeclarations.find(fvf);
    if (found == m_fvfDeclarations.end())
    {
        // Runs only on a miss, so the Release that follows is matched to exactly one new
        // declaration. Moving it out of this branch would drop a device reference on every call.
        found = m_fvfDeclarations.emplace(fvf, VertexDeclaration::FromFvf(this, fvf)).first;
        // The cache's declarations must not keep the device alive.
        Release();
    }
    m_declaration = found->second;
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf)
{
    if (!fvf)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    *fvf = m_state.fvf;
    return D3D_OK;
}

// Sets buffer, offset and stride together but leaves the stream's frequency alone, so an
// instancing setup survives a change of buffer. A null buffer clears the binding.
HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    if (stream >= kMaxStreams)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_streams[stream] = static_cast<VertexBuffer*>(buffer);
    m_state.streams[stream].offset = offset;
    m_state.streams[stream].stride = stride;
    return D3D_OK;
}

// All three outputs are required, and they are checked before any is written. An unbound stream
// gives a null buffer along with the offset and stride last recorded.
HRESULT Device::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride)
{
    if (stream >= kMaxStreams || !buffer || !offset || !stride)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    *buffer = m_streams[stream];
    if (*buffer)
    {
        (*buffer)->AddRef();
    }
    *offset = m_state.streams[stream].offset;
    *stride = m_state.streams[stream].stride;
    return D3D_OK;
}

// The setting is kept as passed, including the flag bits Direct3D packs in with the count for
// instancing. It has to be taken apart where it is used.
HRESULT Device::SetStreamSourceFreq(UINT stream, UINT setting)
{
    if (stream >= kMaxStreams)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_state.streams[stream].frequency = setting;
    return D3D_OK;
}

// Null unbinds. The index size is not passed here, because the buffer was created with its format.
HRESULT Device::SetIndices(IDirect3DIndexBuffer9* indices)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_indices = static_cast<IndexBuffer*>(indices);
    return D3D_OK;
}

// Adds a reference for the caller when a buffer is bound, and gives null with D3D_OK when none is.
HRESULT Device::GetIndices(IDirect3DIndexBuffer9** indices)
{
    if (!indices)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    *indices = m_indices;
    if (m_indices)
    {
        m_indices->AddRef();
    }
    return D3D_OK;
}

// Null deselects the vertex shader. The shader constants live in m_state, so they keep their
// values across a change of shader.
HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_vertexShader = static_cast<VertexShader*>(shader);
    return D3D_OK;
}

// Null with D3D_OK means no vertex shader is selected; otherwise the caller must release the
// pointer it gets.
HRESULT Device::GetVertexShader(IDirect3DVertexShader9** shader)
{
    if (!shader)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    *shader = m_vertexShader;
    if (m_vertexShader)
    {
        m_vertexShader->AddRef();
    }
    return D3D_OK;
}

// Independent of the vertex shader: either can be set or cleared without touching the other.
HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_pixelShader = static_cast<PixelShader*>(shader);
    return D3D_OK;
}

// Follows the same reference rule as GetVertexShader.
HRESULT Device::GetPixelShader(IDirect3DPixelShader9** shader)
{
    if (!shader)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    *shader = m_pixelShader;
    if (m_pixelShader)
    {
        m_pixelShader->AddRef();
    }
    return D3D_OK;
}

// Start and count are in registers of four floats, not in single floats, so the caller's array
// must hold count * 4 values.
HRESULT Device::SetVertexShaderConstantF(UINT start, const float* data, UINT count)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return CopyConstants(m_state.vertexFloats, kVertexFloatConstants, 4, start, data, count);
}

HRESULT Device::GetVertexShaderConstantF(UINT start, float* data, UINT count)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return ReadConstants(m_state.vertexFloats, kVertexFloatConstants, 4, start, data, count);
}

// Integer registers also have four components, but there are only 16 of them: start 12 with count
// 4 is the last full group that fits.
HRESULT Device::SetVertexShaderConstantI(UINT start, const int* data, UINT count)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return CopyConstants(m_state.vertexInts, kIntConstants, 4, start, data, count);
}

HRESULT Device::GetVertexShaderConstantI(UINT start, int* data, UINT count)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return ReadConstants(m_state.vertexInts, kIntConstants, 4, start, data, count);
}

// Boolean registers hold a single BOOL, hence a width of 1, and count is simply the number of
// values.
HRESULT Device::SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return CopyConstants(m_state.vertexBools, kBoolConstants, 1, start, data, count);
}

HRESULT Device::GetVertexShaderConstantB(UINT start, BOOL* data, UINT count)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return ReadConstants(m_state.vertexBools, kBoolConstants, 1, start, data, count);
}

// The pixel bank is smaller than the vertex one, 224 registers against 256, so register 223 is the
// last valid one here. The two banks are separate storage, and setting c0 in one leaves the other
// unchanged.
HRESULT Device::SetPixelShaderConstantF(UINT start, const float* data, UINT count)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return CopyConstants(m_state.pixelFloats, kPixelFloatConstants, 4, start, data, count);
}

HRESULT Device::GetPixelShaderConstantF(UINT start, float* data, UINT count)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return ReadConstants(m_state.pixelFloats, kPixelFloatConstants, 4, start, data, count);
}

HRESULT Device::SetPixelShaderConstantI(UINT start, const int* data, UINT count)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return CopyConstants(m_state.pixelInts, kIntConstants, 4, start, data, count);
}

// The array must have room for count * 4 ints, since whole registers are copied.
HRESULT Device::GetPixelShaderConstantI(UINT start, int* data, UINT count)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return ReadConstants(m_state.pixelInts, kIntConstants, 4, start, data, count);
}

HRESULT Device::SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return CopyConstants(m_state.pixelBools, kBoolConstants, 1, start, data, count);
}

// Values come back exactly as stored. A BOOL set to 5 reads as 5, so callers should test for
// nonzero and not compare with TRUE.
HRESULT Device::GetPixelShaderConstantB(UINT start, BOOL* data, UINT count)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return ReadConstants(m_state.pixelBools, kBoolConstants, 1, start, data, count);
}
} // namespace d3d9
