// Creation of the objects a device owns.
#include "platform/d3d9/Buffers.h"
#include "platform/d3d9/ByteCodeTranslator.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Direct3D9.h"
#include "platform/d3d9/ShaderObjects.h"
#include "platform/d3d9/Surface.h"
#include "platform/d3d9/Texture.h"
#include "platform/d3d9/VertexDeclaration.h"
#include "platform/d3d9/VolumeTexture.h"
#include "platform/win32/DebugOutput.h"

#include <string>
#include <utility>

namespace d3d9
{
namespace
{
// Checks shared by textures and cube textures.
HRESULT CheckTexture(UINT width, UINT height, DWORD usage, D3DFORMAT format, D3DPOOL pool)
{
    // Every later check reads through info, so an unknown format has to be refused first. The
    // volume path relies on this too, because it reads its own FindFormat result only after this
    // function has succeeded.
    const FormatInfo* info = FindFormat(format);
    // Both sides must lie in 1..8192, so 8192 passes and 8193 fails. D3DPOOL_SCRATCH is the
    // highest pool value, which lets one comparison reject every number beyond the defined pools.
    if (!info || width == 0 || height == 0 || width > 8192 || height > 8192 || pool > D3DPOOL_SCRATCH)
    {
        return D3DERR_INVALIDCALL;
    }
    // Depth formats are not offered as textures of any kind; they are accepted by
    // CreateDepthStencilSurface instead.
    if (info->path == FormatPath::Depth)
    {
        return D3DERR_INVALIDCALL;
    }
    // A texture that can be drawn to needs a format marked as renderable and must live in the
    // default pool. Either condition alone is not enough.
    if ((usage & D3DUSAGE_RENDERTARGET) && (!info->renderTarget || pool != D3DPOOL_DEFAULT))
    {
        return D3DERR_INVALIDCALL;
    }
    // Depth-stencil usage is refused whatever the format. Dynamic usage is refused only together
    // with the managed pool, the same rule the buffer methods apply.
    if ((usage & D3DUSAGE_DEPTHSTENCIL) || ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED))
    {
        return D3DERR_INVALIDCALL;
    }
    // Automatic mip generation is turned down for block-compressed formats and for system memory
    // textures.
    if ((usage & D3DUSAGE_AUTOGENMIPMAP) && (info->compressed || pool == D3DPOOL_SYSTEMMEM))
    {
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}
} // namespace

// Shared handles are not supported, so a non-null shared pointer fails the call. Once the pointer
// checks pass, the output is cleared before anything else, so each later failure leaves the caller
// with null rather than a stale pointer. The level count is handed to Texture as given.
HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** texture, HANDLE* shared)
{
    if (!texture || shared)
    {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    const HRESULT result = CheckTexture(width, height, usage, format, pool);
    if (FAILED(result))
    {
        return result;
    }
    // Simulated memory shortage for one exact width, with 0 meaning off. Set to 1024, it refuses
    // 1024x16 but lets 512x1024 through. It comes after validation, so bad arguments still report
    // D3DERR_INVALIDCALL.
    if (CurrentTargetFaults().refusedTextureWidth != 0 && width == CurrentTargetFaults().refusedTextureWidth)
    {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *texture = new Texture(this, width, height, levels, usage, format, pool);
    return D3D_OK;
}

// Works like CreateTexture, with the edge standing in for both width and height in the shared
// check. The simulated refusal by width does not apply to cube textures.
HRESULT Device::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DCubeTexture9** texture, HANDLE* shared)
{
    if (!texture || shared)
    {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    const HRESULT result = CheckTexture(edge, edge, usage, format, pool);
    if (FAILED(result))
    {
        return result;
    }
    *texture = new CubeTexture(this, edge, levels, usage, format, pool);
    return D3D_OK;
}

// Adds the volume limits on top of the shared texture check: depth must be 1..2048, and
// block-compressed formats, render targets and automatic mips are refused. Width and height keep
// the 8192 limit of flat textures.
HRESULT Device::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                                    D3DPOOL pool, IDirect3DVolumeTexture9** texture, HANDLE* shared)
{
    if (!texture || shared)
    {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    const FormatInfo* info = FindFormat(format);
    const HRESULT result = CheckTexture(width, height, usage, format, pool);
    // The order of these tests matters. An unknown format leaves info null, but it also makes
    // CheckTexture fail, so the evaluation stops before info->compressed is read.
    if (FAILED(result) || depth == 0 || depth > 2048 || info->compressed ||
        (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_AUTOGENMIPMAP)))
    {
        return D3DERR_INVALIDCALL;
    }
    *texture = new VolumeTexture(this, width, height, depth, levels, usage, format, pool);
    return D3D_OK;
}

// Lets code that holds only the interface reach the device's fault settings. The cast is
// unchecked, so the pointer must be one of this implementation's Device objects; null is ignored.
void SetBufferFaults(IDirect3DDevice9* device, const BufferFaults& faults)
{
    if (device)
    {
        static_cast<Device*>(device)->SetBufferFaults(faults);
    }
}

// Replaces the whole set at once, so remaining creation counts start again from the values passed
// in and nothing carries over from the earlier set.
void Device::SetBufferFaults(const BufferFaults& faults)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_bufferFaults = faults;
}

// Decides whether one more buffer of the given kind may be created, and counts it if so. With
// vertexCreations at 2, the first two calls return true and the third returns false. The reference
// makes the decrement land in the stored settings, and the lock keeps test and decrement together.
bool Device::TakeBufferCreation(bool vertex)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    UINT& left = vertex ? m_bufferFaults.vertexCreations : m_bufferFaults.indexCreations;
    // The unlimited marker must not be decremented, or it would turn into an ordinary count.
    if (left == BufferFaults::kUnlimited)
    {
        return true;
    }
    // Zero stays zero, so every further creation of this kind is refused until SetBufferFaults
    // installs new counts.
    if (left == 0)
    {
        return false;
    }
    --left;
    return true;
}

// Unlike TakeBufferCreation this uses nothing up: the answer stays the same until the settings are
// replaced.
bool Device::RefusesBufferLocks(bool vertex)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return vertex ? m_bufferFaults.refuseVertexLocks : m_bufferFaults.refuseIndexLocks;
}

// Checks run from cheapest to costliest: arguments, pool and usage, vertex size, the creation
// budget, and last the allocation. The output is set to a buffer only after all of them have
// passed.
HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                                   HANDLE* shared)
{
    if (!buffer || shared || length == 0 || pool > D3DPOOL_SCRATCH)
    {
        return D3DERR_INVALIDCALL;
    }
    *buffer = nullptr;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED)
    {
        return D3DERR_INVALIDCALL;
    }
    // A buffer with a vertex format must hold at least one whole vertex. D3DFVF_XYZ alone takes
    // three floats, 12 bytes, so a length of 11 is refused and 12 is accepted. An fvf of 0 skips
    // the test.
    if (fvf != 0 && length < FvfStride(fvf))
    {
        return D3DERR_INVALIDCALL;
    }
    // Asked only after validation, so an invalid call does not use up one of the allowed
    // creations.
    if (!TakeBufferCreation(true))
    {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    auto* created = new VertexBuffer(this, length, usage, fvf, pool);
    // The object can exist without its storage, so the allocation is tested separately. Dropping
    // it through Release gives up the reference held here, and the output stays null. The creation
    // already counted is not given back.
    if (!created->Data().Allocated())
    {
        created->Release();
        return E_OUTOFMEMORY;
    }
    *buffer = created;
    return D3D_OK;
}

// Follows the same steps as CreateVertexBuffer, but with a 16 or 32 bit index format in place of
// the vertex format, and no minimum length beyond being nonzero.
HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** buffer, HANDLE* shared)
{
    if (!buffer || shared || length == 0 || pool > D3DPOOL_SCRATCH ||
        (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
    {
        return D3DERR_INVALIDCALL;
    }
    *buffer = nullptr;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED)
    {
        return D3DERR_INVALIDCALL;
    }
    // Index buffers draw on their own count, so running out of vertex buffer creations does not
    // stop these, and the reverse.
    if (!TakeBufferCreation(false))
    {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    auto* created = new IndexBuffer(this, length, usage, format, pool);
    if (!created->Data().Allocated())
    {
        created->Release();
        return E_OUTOFMEMORY;
    }
    *buffer = created;
    return D3D_OK;
}

// The surface is standalone and always placed in the default pool. Its description is assembled
// here from the arguments, since the caller passes no usage or pool.
HRESULT Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                   DWORD quality, BOOL lockable, IDirect3DSurface9** surface, HANDLE* shared)
{
    if (!surface || shared)
    {
        return D3DERR_INVALIDCALL;
    }
    *surface = nullptr;
    const FormatInfo* info = FindFormat(format);
    // Without multisampling only quality 0 is valid. With it, the type and quality must map to a
    // positive sample count and the surface must not be lockable, so four samples with lockable
    // set to TRUE is refused.
    const bool samplesOffered =
        multiSample == D3DMULTISAMPLE_NONE ? quality == 0 : SampleCountOf(multiSample, quality) > 0 && !lockable;
    if (!info || !info->renderTarget || width == 0 || height == 0 || !samplesOffered)
    {
        return D3DERR_INVALIDCALL;
    }
    D3DSURFACE_DESC desc{format, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, multiSample, quality, width,
                         height};
    *surface = new Surface(this, desc, Surface::Owner::Own, nullptr, nullptr, 0, 0, true, lockable != FALSE);
    return D3D_OK;
}

// The lockable argument is left unnamed because it has no effect: the surface is built with false
// where CreateRenderTarget passes the caller's choice.
HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                          DWORD quality, BOOL, IDirect3DSurface9** surface, HANDLE* shared)
{
    if (!surface || shared)
    {
        return D3DERR_INVALIDCALL;
    }
    *surface = nullptr;
    const FormatInfo* info = FindFormat(format);
    // Same sample rule as for render targets, minus the condition on locking.
    const bool samplesOffered =
        multiSample == D3DMULTISAMPLE_NONE ? quality == 0 : SampleCountOf(multiSample, quality) > 0;
    if (!info || info->path != FormatPath::Depth || width == 0 || height == 0 || !samplesOffered)
    {
        return D3DERR_INVALIDCALL;
    }
    D3DSURFACE_DESC desc{format, D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, multiSample, quality, width,
                         height};
    *surface = new Surface(this, desc, Surface::Owner::Own, nullptr, nullptr, 0, 0, true, false);
    return D3D_OK;
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, HANDLE* shared)
{
    if (!surface || shared)
    {
        return D3DERR_INVALIDCALL;
    }
    *surface = nullptr;
    const FormatInfo* info = FindFormat(format);
    // Only the managed pool is excluded among the defined ones, leaving default, system memory and
    // scratch. Any known format outside the depth group will do, renderable or not.
    if (!info || info->path == FormatPath::Depth || width == 0 || height == 0 || pool == D3DPOOL_MANAGED ||
        pool > D3DPOOL_SCRATCH)
    {
        return D3DERR_INVALIDCALL;
    }
    // Usage 0, no multisampling and quality 0 describe a plain surface. It is created lockable in
    // every pool.
    D3DSURFACE_DESC desc{format, D3DRTYPE_SURFACE, 0, pool, D3DMULTISAMPLE_NONE, 0, width, height};
    *surface = new Surface(this, desc, Surface::Owner::Own, nullptr, nullptr, 0, 0, pool == D3DPOOL_DEFAULT, true);
    return D3D_OK;
}

// Validation of the elements is left to VertexDeclaration::Create. A null result is its way of
// refusing them, and the caller then gets both the error code and a null output.
HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration)
{
    if (!declaration)
    {
        return D3DERR_INVALIDCALL;
    }
    *declaration = VertexDeclaration::Create(this, elements);
    return *declaration ? D3D_OK : D3DERR_INVALIDCALL;
}

// The byte code is measured, checked for its kind and translated right here, so an unusable shader
// fails at creation and not at the first draw.
HRESULT Device::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader)
{
    if (!shader)
    {
        return D3DERR_INVALIDCALL;
    }
    *shader = nullptr;
    const UINT tokens = ShaderTokenCount(function);
    // The high word of the first token names the shader kind. Version 2.0 vertex code starts with
    // 0xFFFE0200, which shifts down to 0xFFFE. Testing the count first means the token is read
    // only when there is one.
    if (tokens == 0 || (function[0] >> 16) != 0xFFFE)
    {
        return D3DERR_INVALIDCALL;
    }
    gpucodec::ShaderProgram program;
    std::string reason;
    if (!BuildShaderProgram(function, tokens, program, reason))
    {
        // The caller sees only an error code, so the translator's reason goes to the debugger
        // output.
        OutputDebugStringA(("Direct3D: vertex shader refused: " + reason + "\n").c_str());
        return D3DERR_INVALIDCALL;
    }
    *shader = new VertexShader(this, function, tokens, std::move(program));
    return D3D_OK;
}

// Mirrors CreateVertexShader, so a change to the checks or the error reporting in one usually
// belongs in the other.
HRESULT Device::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader)
{
    if (!shader)
    {
        return D3DERR_INVALIDCALL;
    }
    *shader = nullptr;
    const UINT tokens = ShaderTokenCount(function);
    // Pixel code carries 0xFFFF in the high word, for example 0xFFFF0300 for version 3.0, so
    // vertex code passed here by mistake is refused.
    if (tokens == 0 || (function[0] >> 16) != 0xFFFF)
    {
        return D3DERR_INVALIDCALL;
    }
    gpucodec::ShaderProgram program;
    std::string reason;
    if (!BuildShaderProgram(function, tokens, program, reason))
    {
        OutputDebugStringA(("Direct3D: pixel shader refused: " + reason + "\n").c_str());
        return D3DERR_INVALIDCALL;
    }
    *shader = new PixelShader(this, function, tokens, std::move(program));
    return D3D_OK;
}

// A null output pointer is legal: Direct3D programs use it to ask whether a query type is
// supported without creating one.
HRESULT Device::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query)
{
    // Resource-manager, vertex-cache and statistics queries are not available here.
    if (type != D3DQUERYTYPE_EVENT && type != D3DQUERYTYPE_OCCLUSION)
    {
        return D3DERR_NOTAVAILABLE;
    }
    // The type has already been accepted at this point, so with a null pointer D3D_OK simply means
    // the type is available.
    if (query)
    {
        *query = new Query(this, type);
    }
    return D3D_OK;
}
} // namespace d3d9
