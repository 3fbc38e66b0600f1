/*
 * Implements the Direct3D 9 device interface as a recorder. The recorded state setters go through
 * Note, which raises a counter and, while keeping is on, appends a Call with the name and up to
 * three numbers. Data too large for a Call, such as materials, matrices, lights and float
 * constants, is copied into public members beside the log. Stream bindings go to their own list
 * and bypass the counter. Tests read those members directly or filter the log with Of; benchmarks
 * switch keeping off and read the counter.
 */
#pragma once
// A device that draws nothing and records the state calls the renderer's caches send, so tests
// and benchmarks can count what reaches the device. Other calls answer D3D_OK and do nothing.
#include "platform/d3d9/D3D9.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <vector>

class CountingDevice final : public IDirect3DDevice9
{
public:
    // One recorded call. Arguments a setter does not supply stay 0, so SetRenderState(7, 1) is
    // kept as {"RS", 7, 1, 0}.
    struct Call
    {
        std::string m_kName;
        std::uint32_t m_uiFirst;
        std::uint32_t m_uiSecond;
        std::uint32_t m_uiThird;
        // Compares the name and all three numbers, which lets a test compare a whole vector of
        // calls with an expected one.
        bool operator==(const Call&) const = default;
        // GoogleTest finds this by argument-dependent lookup and uses it to print calls in failure
        // messages.
        friend void PrintTo(const Call& call, std::ostream* out)
        {
            *out << call.m_kName << "(" << call.m_uiFirst << ", " << call.m_uiSecond << ", " << call.m_uiThird << ")";
        }
    };

    // The flags come back only through GetCreationParameters; they let a test present the device
    // as one created for hardware, software or mixed vertex processing.
    explicit CountingDevice(DWORD behaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING)
        : m_uiBehaviorFlags(behaviorFlags)
    {
    }

    ULONG AddRef() override { return ++m_uiRefs; }
    // Reaching zero does not delete the device, unlike an ordinary COM object: whoever created it
    // owns it, so it can live on the stack or as a member.
    ULONG Release() override { return --m_uiRefs; }

    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override
    {
        // Clears the fields not set below, so the adapter ordinal reads 0 and the focus window
        // null.
        std::memset(parameters, 0, sizeof(*parameters));
        parameters->DeviceType = D3DDEVTYPE_HAL;
        parameters->BehaviorFlags = m_uiBehaviorFlags;
        return D3D_OK;
    }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override { return Note("RS", state, value); }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override
    {
        return Note("TSS", stage, type, value);
    }
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override
    {
        return Note("SS", sampler, type, value);
    }
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override
    {
        // A null texture has tag 0, so unbinding stage 2 is recorded as Texture(2, 0, 0).
        return Note("Texture", stage, Tag(texture));
    }
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override { return Note("PS", Tag(shader)); }
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override { return Note("VS", Tag(shader)); }
    HRESULT SetFVF(DWORD fvf) override { return Note("FVF", fvf); }
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override
    {
        return Note("Decl", Tag(declaration));
    }
    HRESULT SetMaterial(const D3DMATERIAL9* material) override
    {
        // The material must not be null. It is copied even with keeping off, and the log entry
        // carries no numbers, so only the latest material can be inspected.
        m_kLastMaterial = *material;
        return Note("Material");
    }
    // Any nonzero BOOL is recorded as 1, so expectations need not know which true value the caller
    // passed.
    HRESULT SetSoftwareVertexProcessing(BOOL software) override { return Note("SWVP", software ? 1u : 0u); }
    HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override
    {
        if (m_bKeep)
        {
            // A register holds four floats, so a count of 3 copies 12. Each call replaces the
            // previous contents, and element 0 belongs to register start, not to register 0.
            m_kLastFloats.assign(data, data + 4 * count);
        }
        return Note("VSF", start, count);
    }
    // For this setter and the boolean and integer ones below, only the range is recorded; the
    // values are dropped.
    HRESULT SetPixelShaderConstantF(UINT start, const float*, UINT count) override { return Note("PSF", start, count); }
    HRESULT SetVertexShaderConstantB(UINT start, const BOOL*, UINT count) override { return Note("VSB", start, count); }
    HRESULT SetPixelShaderConstantB(UINT start, const BOOL*, UINT count) override { return Note("PSB", start, count); }
    HRESULT SetVertexShaderConstantI(UINT start, const int*, UINT count) override { return Note("VSI", start, count); }
    HRESULT SetPixelShaderConstantI(UINT start, const int*, UINT count) override { return Note("PSI", start, count); }

    // The calls of one kind, in order.
    std::vector<Call> Of(const std::string& name) const
    {
        // Matches the short names given to Note, such as "RS" or "VSF", exactly; a name that was
        // not recorded gives an empty vector. The result is a copy, so later calls do not change
        // it.
        std::vector<Call> calls;
        for (const Call& call : m_kCalls)
        {
            if (call.m_kName == name)
            {
                calls.push_back(call);
            }
        }
        return calls;
    }
    // With keeping off calls are only counted, not kept (for benchmarks).
    void KeepCalls(bool keep) { m_bKeep = keep; }

    // Grows only while keeping is on, whereas the counter below always advances; clearing this
    // vector does not reset the counter.
    std::vector<Call> m_kCalls;
    std::uint64_t m_uiCallCount = 0;
    D3DMATERIAL9 m_kLastMaterial{};
    std::vector<float> m_kLastFloats;
    struct SetMatrix
    {
        D3DTRANSFORMSTATETYPE m_uiState;
        D3DMATRIX m_kMatrix;
    };
    // Grows by one for each SetTransform with a matrix while keeping is on, so repeated sets of
    // one state all remain, in order.
    std::vector<SetMatrix> m_kTransforms;
    // The last record sent for each light index.
    std::map<DWORD, D3DLIGHT9> m_kLights;
    // Stream bindings (stream, offset, stride), kept apart from the state calls.
    std::vector<Call> m_kStreams;

    // Always answers that the device is usable, so lost-device handling is not triggered from
    // here.
    HRESULT TestCooperativeLevel() override { return D3D_OK; }
    UINT GetAvailableTextureMem() override { return 0; }
    HRESULT EvictManagedResources() override { return D3D_OK; }
    // This and the other stubbed getters and create calls report success without writing their
    // output arguments. A caller that reads the result has to initialise it first.
    HRESULT GetDirect3D(IDirect3D9**) override { return D3D_OK; }
    HRESULT GetDeviceCaps(D3DCAPS9*) override { return D3D_OK; }
    HRESULT GetDisplayMode(UINT, D3DDISPLAYMODE*) override { return D3D_OK; }
    HRESULT Reset(D3DPRESENT_PARAMETERS*) override { return D3D_OK; }
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override { return D3D_OK; }
    HRESULT GetBackBuffer(UINT, UINT, DWORD, IDirect3DSurface9**) override { return D3D_OK; }
    HRESULT CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture9**, HANDLE*) override
    {
        return D3D_OK;
    }
    HRESULT CreateCubeTexture(UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DCubeTexture9**, HANDLE*) override
    {
        return D3D_OK;
    }
    HRESULT CreateVolumeTexture(UINT, UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DVolumeTexture9**,
                                HANDLE*) override
    {
        return D3D_OK;
    }
    // With buffers on, vertex buffers without storage (they answer their description and refuse
    // locks), so allocators can be measured apart from the memory behind the buffers.
    void MakeBuffers(bool make) { m_bMakeBuffers = make; }
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE*) override
    {
        // Without MakeBuffers(true) the call succeeds but leaves the caller's pointer as it was.
        // With it, the new buffer carries one reference, owned by the caller, and the last Release
        // frees it.
        if (m_bMakeBuffers && buffer)
        {
            *buffer = new StorelessVertexBuffer(
                D3DVERTEXBUFFER_DESC{D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf});
        }
        return D3D_OK;
    }
    HRESULT CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer9**, HANDLE*) override
    {
        return D3D_OK;
    }
    HRESULT CreateRenderTarget(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, DWORD, BOOL, IDirect3DSurface9**,
                               HANDLE*) override
    {
        return D3D_OK;
    }
    HRESULT CreateDepthStencilSurface(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, DWORD, BOOL, IDirect3DSurface9**,
                                      HANDLE*) override
    {
        return D3D_OK;
    }
    HRESULT CreateOffscreenPlainSurface(UINT, UINT, D3DFORMAT, D3DPOOL, IDirect3DSurface9**, HANDLE*) override
    {
        return D3D_OK;
    }
    HRESULT UpdateSurface(IDirect3DSurface9*, const RECT*, IDirect3DSurface9*, const POINT*) override { return D3D_OK; }
    HRESULT UpdateTexture(IDirect3DBaseTexture9*, IDirect3DBaseTexture9*) override { return D3D_OK; }
    HRESULT GetRenderTargetData(IDirect3DSurface9*, IDirect3DSurface9*) override { return D3D_OK; }
    HRESULT StretchRect(IDirect3DSurface9*, const RECT*, IDirect3DSurface9*, const RECT*, DWORD) override
    {
        return D3D_OK;
    }
    HRESULT ColorFill(IDirect3DSurface9*, const RECT*, D3DCOLOR) override { return D3D_OK; }
    HRESULT SetRenderTarget(DWORD, IDirect3DSurface9*) override { return D3D_OK; }
    HRESULT GetRenderTarget(DWORD, IDirect3DSurface9**) override { return D3D_OK; }
    HRESULT SetDepthStencilSurface(IDirect3DSurface9*) override { return D3D_OK; }
    HRESULT GetDepthStencilSurface(IDirect3DSurface9**) override { return D3D_OK; }
    HRESULT BeginScene() override { return D3D_OK; }
    HRESULT EndScene() override { return D3D_OK; }
    HRESULT Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override { return D3D_OK; }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override
    {
        // A null matrix is still counted and logged below, but adds no entry here; the list then
        // no longer lines up one to one with the "Transform" calls.
        if (m_bKeep && matrix)
        {
            m_kTransforms.push_back({state, *matrix});
        }
        return Note("Transform", state);
    }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX*) override { return D3D_OK; }
    // Leaves no trace in the log or the matrices, so a test sees only transforms sent through
    // SetTransform.
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override { return D3D_OK; }
    HRESULT SetViewport(const D3DVIEWPORT9*) override { return D3D_OK; }
    HRESULT GetViewport(D3DVIEWPORT9*) override { return D3D_OK; }
    HRESULT GetMaterial(D3DMATERIAL9*) override { return D3D_OK; }
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override
    {
        // The light must not be null. A later record for the same index overwrites this one, and
        // the copy is made even with keeping off.
        m_kLights[index] = *light;
        return Note("Light", index, light->Type);
    }
    HRESULT GetLight(DWORD, D3DLIGHT9*) override { return D3D_OK; }
    // The BOOL is recorded as passed, not reduced to 0 or 1 as in SetSoftwareVertexProcessing.
    HRESULT LightEnable(DWORD index, BOOL enable) override { return Note("LightEnable", index, enable); }
    HRESULT GetLightEnable(DWORD, BOOL*) override { return D3D_OK; }
    HRESULT SetClipPlane(DWORD, const float*) override { return D3D_OK; }
    HRESULT GetClipPlane(DWORD, float*) override { return D3D_OK; }
    HRESULT GetRenderState(D3DRENDERSTATETYPE, DWORD*) override { return D3D_OK; }
    HRESULT GetTexture(DWORD, IDirect3DBaseTexture9**) override { return D3D_OK; }
    HRESULT GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD*) override { return D3D_OK; }
    HRESULT GetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD*) override { return D3D_OK; }
    HRESULT SetScissorRect(const RECT*) override { return D3D_OK; }
    HRESULT GetScissorRect(RECT*) override { return D3D_OK; }
    BOOL GetSoftwareVertexProcessing() override { return FALSE; }
    // Draw calls are not counted either, so the counter measures state changes alone.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE, UINT, UINT) override { return D3D_OK; }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE, INT, UINT, UINT, UINT, UINT) override { return D3D_OK; }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE, UINT, const void*, UINT) override { return D3D_OK; }
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE, UINT, UINT, UINT, const void*, D3DFORMAT, const void*,
                                   UINT) override
    {
        return D3D_OK;
    }
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9*, IDirect3DVertexDeclaration9**) override { return D3D_OK; }
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9**) override { return D3D_OK; }
    HRESULT GetFVF(DWORD*) override { return D3D_OK; }
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9*, UINT offset, UINT stride) override
    {
        // Does not go through Note, so stream bindings leave the counter alone and are stored even
        // with keeping off. The buffer itself is not recorded.
        m_kStreams.push_back({"Stream", stream, offset, stride});
        return D3D_OK;
    }
    HRESULT GetStreamSource(UINT, IDirect3DVertexBuffer9**, UINT*, UINT*) override { return D3D_OK; }
    HRESULT SetStreamSourceFreq(UINT, UINT) override { return D3D_OK; }
    HRESULT SetIndices(IDirect3DIndexBuffer9*) override { return D3D_OK; }
    HRESULT GetIndices(IDirect3DIndexBuffer9**) override { return D3D_OK; }
    HRESULT CreateVertexShader(const DWORD*, IDirect3DVertexShader9**) override { return D3D_OK; }
    HRESULT GetVertexShader(IDirect3DVertexShader9**) override { return D3D_OK; }
    HRESULT GetVertexShaderConstantF(UINT, float*, UINT) override { return D3D_OK; }
    HRESULT GetVertexShaderConstantI(UINT, int*, UINT) override { return D3D_OK; }
    HRESULT GetVertexShaderConstantB(UINT, BOOL*, UINT) override { return D3D_OK; }
    HRESULT CreatePixelShader(const DWORD*, IDirect3DPixelShader9**) override { return D3D_OK; }
    HRESULT GetPixelShader(IDirect3DPixelShader9**) override { return D3D_OK; }
    HRESULT GetPixelShaderConstantF(UINT, float*, UINT) override { return D3D_OK; }
    HRESULT GetPixelShaderConstantI(UINT, int*, UINT) override { return D3D_OK; }
    HRESULT GetPixelShaderConstantB(UINT, BOOL*, UINT) override { return D3D_OK; }
    HRESULT CreateQuery(D3DQUERYTYPE, IDirect3DQuery9**) override { return D3D_OK; }

private:
    // Keeps the low 32 bits of the address so that an object fits in a Call; null gives 0. On a
    // 64-bit build 0x100002000 becomes 0x2000, so an expected value has to be cut down the same
    // way, and a tag cannot be turned back into a pointer.
    template <class T> static std::uint32_t Tag(T* pointer)
    {
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
    }
    // Counts before looking at m_bKeep, so the total is right in both modes. With keeping off no
    // string is built and no vector grows, which keeps the recorder's own cost out of a benchmark.
    HRESULT Note(const char* name, std::uint32_t first = 0, std::uint32_t second = 0, std::uint32_t third = 0)
    {
        ++m_uiCallCount;
        if (m_bKeep)
        {
            m_kCalls.push_back({name, first, second, third});
        }
        return D3D_OK;
    }

    // Reports the size, usage and pool it was created with but has no memory behind it. Callers
    // see only the interface, since the class is private to the device.
    class StorelessVertexBuffer final : public IDirect3DVertexBuffer9
    {
    public:
        explicit StorelessVertexBuffer(const D3DVERTEXBUFFER_DESC& desc) : m_kDesc(desc) {}
        ULONG AddRef() override { return ++m_uiRefs; }
        ULONG Release() override
        {
            // Copied first because the member is gone once the object has deleted itself.
            const ULONG refs = --m_uiRefs;
            if (refs == 0)
            {
                delete this;
            }
            return refs;
        }
        HRESULT GetDevice(IDirect3DDevice9**) override { return D3DERR_INVALIDCALL; }
        DWORD SetPriority(DWORD) override { return 0; }
        DWORD GetPriority() override { return 0; }
        void PreLoad() override {}
        D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
        // Fails without touching the output pointer, so code under test has to check the result
        // before writing vertices.
        HRESULT Lock(UINT, UINT, void**, DWORD) override { return D3DERR_INVALIDCALL; }
        HRESULT Unlock() override { return D3DERR_INVALIDCALL; }
        HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override
        {
            *desc = m_kDesc;
            return D3D_OK;
        }

    private:
        D3DVERTEXBUFFER_DESC m_kDesc;
        // Starts at 1 for the reference that CreateVertexBuffer hands to its caller.
        ULONG m_uiRefs = 1;
    };

    DWORD m_uiBehaviorFlags;
    ULONG m_uiRefs = 1;
    // Off by default, so a test that needs real buffer pointers has to ask for them before
    // creating any.
    bool m_bMakeBuffers = false;
    bool m_bKeep = true;
};
