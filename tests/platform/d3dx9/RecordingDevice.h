/*
 * Stands in for a Direct3D 9 device where code under test needs one but no graphics driver should
 * be involved. Float constants sent to either shader stage are split into four-value registers and
 * kept in public maps, which a test reads directly after the call. The shader versions are public
 * as well and feed the capability query, so a test sets them before running code that asks for
 * them. Nothing flows back through the getters for other state.
 */
#pragma once
// A device that records the constant registers written to it; every other call succeeds and does nothing.
#include "platform/d3d9/D3D9.h"

#include <map>
#include <vector>

// Overrides the interface so that the class can be created as a plain object, with no window or
// driver. Zero is the success code for HRESULT, so a stub that returns 0 lets the caller carry on
// as if the work had been done.
class RecordingDevice : public IDirect3DDevice9
{
public:
    // Maps a register number to its last written four floats. A register that was never written
    // has no entry, which a test can tell apart from one written with zeros by using find or
    // count; operator[] would add an empty vector.
    std::map<UINT, std::vector<float>> vertexRegisters;
    // Kept apart from the vertex registers because the two stages number theirs independently: c4
    // of one is not c4 of the other.
    std::map<UINT, std::vector<float>> pixelRegisters;
    // Reported by GetDeviceCaps at the time of the call, so a change made later does not reach
    // code that has already read the caps.
    DWORD vertexShaderVersion = D3DVS_VERSION(3, 0);
    DWORD pixelShaderVersion = D3DPS_VERSION(3, 0);

    HRESULT TestCooperativeLevel() override { return 0; }
    // Here 0 is an amount, not a status: the device reports no free texture memory.
    UINT GetAvailableTextureMem() override { return 0; }
    HRESULT EvictManagedResources() override { return 0; }
    // Reports success without storing an interface. The same holds for the other getters that
    // return objects, so a caller's pointer keeps whatever value it had.
    HRESULT GetDirect3D(IDirect3D9**) override { return 0; }
    HRESULT GetDisplayMode(UINT, D3DDISPLAYMODE*) override { return 0; }
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS*) override { return 0; }
    HRESULT Reset(D3DPRESENT_PARAMETERS*) override { return 0; }
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override { return 0; }
    HRESULT GetBackBuffer(UINT, UINT, DWORD, IDirect3DSurface9**) override { return 0; }
    // No texture is created although the call succeeds. Code that uses the returned pointer needs
    // it set to null beforehand and must check it, not just the result code.
    HRESULT CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture9**, HANDLE*) override
    {
        return 0;
    }
    HRESULT CreateCubeTexture(UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DCubeTexture9**, HANDLE*) override
    {
        return 0;
    }
    // As with textures, the buffer pointer is left unwritten, so there is nothing to lock or fill.
    HRESULT CreateVertexBuffer(UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9**, HANDLE*) override { return 0; }
    HRESULT CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer9**, HANDLE*) override { return 0; }
    HRESULT CreateRenderTarget(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, DWORD, BOOL, IDirect3DSurface9**,
                               HANDLE*) override
    {
        return 0;
    }
    HRESULT CreateDepthStencilSurface(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, DWORD, BOOL, IDirect3DSurface9**,
                                      HANDLE*) override
    {
        return 0;
    }
    HRESULT CreateOffscreenPlainSurface(UINT, UINT, D3DFORMAT, D3DPOOL, IDirect3DSurface9**, HANDLE*) override
    {
        return 0;
    }
    HRESULT UpdateSurface(IDirect3DSurface9*, const RECT*, IDirect3DSurface9*, const POINT*) override { return 0; }
    HRESULT UpdateTexture(IDirect3DBaseTexture9*, IDirect3DBaseTexture9*) override { return 0; }
    HRESULT GetRenderTargetData(IDirect3DSurface9*, IDirect3DSurface9*) override { return 0; }
    HRESULT StretchRect(IDirect3DSurface9*, const RECT*, IDirect3DSurface9*, const RECT*, DWORD) override { return 0; }
    HRESULT ColorFill(IDirect3DSurface9*, const RECT*, D3DCOLOR) override { return 0; }
    HRESULT SetRenderTarget(DWORD, IDirect3DSurface9*) override { return 0; }
    HRESULT GetRenderTarget(DWORD, IDirect3DSurface9**) override { return 0; }
    HRESULT SetDepthStencilSurface(IDirect3DSurface9*) override { return 0; }
    HRESULT GetDepthStencilSurface(IDirect3DSurface9**) override { return 0; }
    HRESULT BeginScene() override { return 0; }
    HRESULT EndScene() override { return 0; }
    HRESULT Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override { return 0; }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override { return 0; }
    // The matrix is left untouched, so a transform set earlier cannot be read back. The viewport,
    // material, light and state getters behave the same way.
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX*) override { return 0; }
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override { return 0; }
    HRESULT SetViewport(const D3DVIEWPORT9*) override { return 0; }
    HRESULT GetViewport(D3DVIEWPORT9*) override { return 0; }
    HRESULT SetMaterial(const D3DMATERIAL9*) override { return 0; }
    HRESULT GetMaterial(D3DMATERIAL9*) override { return 0; }
    HRESULT SetLight(DWORD, const D3DLIGHT9*) override { return 0; }
    HRESULT GetLight(DWORD, D3DLIGHT9*) override { return 0; }
    HRESULT LightEnable(DWORD, BOOL) override { return 0; }
    HRESULT GetLightEnable(DWORD, BOOL*) override { return 0; }
    HRESULT SetClipPlane(DWORD, const float*) override { return 0; }
    HRESULT GetClipPlane(DWORD, float*) override { return 0; }
    HRESULT SetRenderState(D3DRENDERSTATETYPE, DWORD) override { return 0; }
    HRESULT GetRenderState(D3DRENDERSTATETYPE, DWORD*) override { return 0; }
    HRESULT SetTexture(DWORD, IDirect3DBaseTexture9*) override { return 0; }
    HRESULT GetTexture(DWORD, IDirect3DBaseTexture9**) override { return 0; }
    HRESULT SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD) override { return 0; }
    HRESULT GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD*) override { return 0; }
    HRESULT SetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD) override { return 0; }
    HRESULT GetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD*) override { return 0; }
    HRESULT SetScissorRect(const RECT*) override { return 0; }
    HRESULT GetScissorRect(RECT*) override { return 0; }
    HRESULT SetSoftwareVertexProcessing(BOOL) override { return 0; }
    // Here 0 means FALSE, whatever was passed to the setter.
    BOOL GetSoftwareVertexProcessing() override { return 0; }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE, UINT, UINT) override { return 0; }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE, INT, UINT, UINT, UINT, UINT) override { return 0; }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE, UINT, const void*, UINT) override { return 0; }
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE, UINT, UINT, UINT, const void*, D3DFORMAT, const void*,
                                   UINT) override
    {
        return 0;
    }
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9*, IDirect3DVertexDeclaration9**) override { return 0; }
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9*) override { return 0; }
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9**) override { return 0; }
    HRESULT SetFVF(DWORD) override { return 0; }
    HRESULT GetFVF(DWORD*) override { return 0; }
    HRESULT SetStreamSource(UINT, IDirect3DVertexBuffer9*, UINT, UINT) override { return 0; }
    HRESULT GetStreamSource(UINT, IDirect3DVertexBuffer9**, UINT*, UINT*) override { return 0; }
    HRESULT SetStreamSourceFreq(UINT, UINT) override { return 0; }
    HRESULT SetIndices(IDirect3DIndexBuffer9*) override { return 0; }
    HRESULT GetIndices(IDirect3DIndexBuffer9**) override { return 0; }
    // The token stream is not looked at, so even malformed byte code is accepted, and no shader
    // object is handed out.
    HRESULT CreateVertexShader(const DWORD*, IDirect3DVertexShader9**) override { return 0; }
    HRESULT SetVertexShader(IDirect3DVertexShader9*) override { return 0; }
    HRESULT GetVertexShader(IDirect3DVertexShader9**) override { return 0; }
    // Does not return recorded values: the buffer stays as the caller left it. Read
    // vertexRegisters instead.
    HRESULT GetVertexShaderConstantF(UINT, float*, UINT) override { return 0; }
    // Integer constants, like the boolean ones below, are dropped; only the float setters are
    // recorded.
    HRESULT SetVertexShaderConstantI(UINT, const int*, UINT) override { return 0; }
    HRESULT GetVertexShaderConstantI(UINT, int*, UINT) override { return 0; }
    HRESULT SetVertexShaderConstantB(UINT, const BOOL*, UINT) override { return 0; }
    HRESULT GetVertexShaderConstantB(UINT, BOOL*, UINT) override { return 0; }
    HRESULT CreatePixelShader(const DWORD*, IDirect3DPixelShader9**) override { return 0; }
    HRESULT SetPixelShader(IDirect3DPixelShader9*) override { return 0; }
    HRESULT GetPixelShader(IDirect3DPixelShader9**) override { return 0; }
    HRESULT GetPixelShaderConstantF(UINT, float*, UINT) override { return 0; }
    HRESULT SetPixelShaderConstantI(UINT, const int*, UINT) override { return 0; }
    HRESULT GetPixelShaderConstantI(UINT, int*, UINT) override { return 0; }
    HRESULT SetPixelShaderConstantB(UINT, const BOOL*, UINT) override { return 0; }
    HRESULT GetPixelShaderConstantB(UINT, BOOL*, UINT) override { return 0; }
    HRESULT CreateQuery(D3DQUERYTYPE, IDirect3DQuery9**) override { return 0; }
    // References are not counted and Release never deletes, so the object's lifetime belongs to
    // whoever created it, and it may live on the stack. A loop that waits for Release to reach 0
    // would not end.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // Clears the whole structure first, so every capability other than the two shader versions
    // reads as zero. The pointer must not be null.
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override
    {
        *caps = D3DCAPS9{};
        caps->VertexShaderVersion = vertexShaderVersion;
        caps->PixelShaderVersion = pixelShaderVersion;
        return D3D_OK;
    }
    // Count is in registers, so data must hold count * 4 floats. A count of 0 records nothing and
    // does not touch data. Register numbers are not checked against any hardware limit.
    HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override
    {
        for (UINT i = 0; i < count; ++i)
        {
            // Replaces any earlier value of the register. With start 4 and count 2, c4 takes
            // floats 0 to 3 and c5 takes floats 4 to 7.
            vertexRegisters[start + i].assign(data + i * 4, data + i * 4 + 4);
        }
        return D3D_OK;
    }
    // Splits the data in the same way as the vertex version but writes to the pixel map, so a
    // constant sent to the wrong stage shows up in the wrong map.
    HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override
    {
        for (UINT i = 0; i < count; ++i)
        {
            pixelRegisters[start + i].assign(data + i * 4, data + i * 4 + 4);
        }
        return D3D_OK;
    }
};
