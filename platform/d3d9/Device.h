/*
 * Presents the IDirect3DDevice9 interface to a program while OpenGL does the rendering, keeping
 * the Direct3D side (states and bound objects) next to the GL side (framebuffers, samplers,
 * programs and a record of what is attached). A device is built in two steps, the constructor and
 * then Initialize. Work that needs GL opens a GlScope, which holds the recursive device mutex, and
 * checks Ready before going on. Objects made by the device reach back through its public services,
 * to queue GL names for deletion and to be forgotten when they go. The bindings are raw pointers,
 * so that last step must come before an object's memory is freed.
 */
#pragma once
// The Direct3D 9 device over one OpenGL 3.3 core context. State calls only record state; the
// GL work happens in draws, clears, copies and presents, under the device lock.
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "platform/d3d9/DeviceState.h"
#include "platform/d3d9/GLContext.h"
#include "platform/d3d9/StreamingBuffer.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace d3d9
{
class Direct3D9;
struct DrawCall;
class Surface;
class BaseTexture;
class SampledTexture;
class VertexBuffer;
class IndexBuffer;
class VertexDeclaration;
class VertexShader;
class PixelShader;
class ProgramCache;
class ShaderPairCache;
struct ShaderPairProgram;
class GLStateApplier;

// What the GL vertex attributes were last pointed at, so that unchanged set-ups are not repeated.
struct VertexSetup
{
    // Equality is member by member and defaulted, so a field added here or in VertexSetup takes
    // part in the comparison at once.
    struct Stream
    {
        unsigned buffer = 0;
        UINT offset = 0;
        UINT stride = 0;
        bool operator==(const Stream&) const = default;
    };
    // Held as an untyped pointer and compared by address only. A new declaration placed at a freed
    // one's address would look unchanged, so the record must not outlive the declaration it points
    // to.
    const void* declaration = nullptr;
    bool user = false;
    // The whole array is compared, unused entries included. Entries left at their zero defaults
    // compare equal, while a stale value in an unused one makes two otherwise equal set-ups
    // differ.
    Stream streams[kMaxStreams];
    bool operator==(const VertexSetup&) const = default;
};

class Device final : public IDirect3DDevice9
{
public:
    Device(Direct3D9* direct3D, UINT adapter, D3DDEVTYPE type, HWND focus, DWORD behavior);
    // Must be defined where ProgramCache, ShaderPairCache and GLStateApplier are complete types,
    // because the unique_ptr members delete them and this header only forward-declares them.
    ~Device() override;

    // Second step of creation; answers a Direct3D result and leaves a usable device on success.
    HRESULT Initialize(D3DPRESENT_PARAMETERS& parameters);

    // The count starts at 1, so the creator already owns a reference and gives it back with
    // Release without a matching AddRef.
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT TestCooperativeLevel() override;
    UINT GetAvailableTextureMem() override;
    HRESULT EvictManagedResources() override;
    HRESULT GetDirect3D(IDirect3D9** direct3D) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
    // Direct3D 9 expects the program to release its D3DPOOL_DEFAULT resources before a reset,
    // which is why the device keeps a count of them through TrackDefaultPool.
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND overrideWindow, const void* dirtyRegion) override;
    // By COM convention, getters that hand out an interface give the caller a reference of its
    // own, to be released when done.
    HRESULT GetBackBuffer(UINT swapChain, UINT index, DWORD type, IDirect3DSurface9** surface) override;

    // In Direct3D, a level count of 0 asks for the full mip chain down to 1 by 1: a 256 by 64
    // texture then has 9 levels.
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* shared) override;
    HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** texture, HANDLE* shared) override;
    HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, IDirect3DVolumeTexture9** texture, HANDLE* shared) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* shared) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                              HANDLE* shared) override;
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                               DWORD quality, BOOL lockable, IDirect3DSurface9** surface, HANDLE* shared) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                      HANDLE* shared) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* shared) override;

    HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                          const POINT* destPoint) override;
    HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                        const RECT* destRect, DWORD filter) override;
    HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override;

    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    // In Direct3D, a count of 0 with null rectangles means the whole viewport, which may be
    // smaller than the render target.
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetClipPlane(DWORD index, const float* plane) override;
    HRESULT GetClipPlane(DWORD index, float* plane) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetScissorRect(const RECT* rect) override;
    HRESULT GetScissorRect(RECT* rect) override;
    HRESULT SetSoftwareVertexProcessing(BOOL software) override;
    BOOL GetSoftwareVertexProcessing() override;

    // Counts are in primitives, not vertices: 10 triangles read 30 vertices as a list but 12 as a
    // strip.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    // The base vertex is signed and is added to each index after it is read: with base 100, index
    // 5 fetches vertex 105. The minimum index and vertex count describe the range before that
    // addition.
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT vertexCount,
                                 UINT startIndex, UINT primitiveCount) override;
    // The vertices are in the caller's memory, which need only stay valid until the call returns,
    // so nothing may keep the pointer for later.
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT primitiveCount,
                                   const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                   UINT stride) override;

    // The element array carries no length; it ends at the D3DDECL_END marker.
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) override;
    HRESULT SetStreamSourceFreq(UINT stream, UINT setting) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* indices) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** indices) override;

    HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override;
    // Float and integer constants are counted in registers of four values, so start 4 with count 2
    // covers registers 4 and 5 and reads 8 floats. Boolean constants take one BOOL per register.
    HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override;
    HRESULT GetVertexShaderConstantF(UINT start, float* data, UINT count) override;
    HRESULT SetVertexShaderConstantI(UINT start, const int* data, UINT count) override;
    HRESULT GetVertexShaderConstantI(UINT start, int* data, UINT count) override;
    HRESULT SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) override;
    HRESULT GetVertexShaderConstantB(UINT start, BOOL* data, UINT count) override;
    HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override;
    HRESULT GetPixelShaderConstantF(UINT start, float* data, UINT count) override;
    HRESULT SetPixelShaderConstantI(UINT start, const int* data, UINT count) override;
    HRESULT GetPixelShaderConstantI(UINT start, int* data, UINT count) override;
    HRESULT SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) override;
    HRESULT GetPixelShaderConstantB(UINT start, BOOL* data, UINT count) override;

    HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override;

    // Internal services for the device's objects.
    std::recursive_mutex& Mutex() { return m_mutex; }
    // Deleting a GL object needs the context current, but the last Release of its owner may come
    // on a thread that does not have it. The name is therefore queued, and RunPendingDeletes works
    // through the queue.
    void DeleteTextureLater(unsigned name);
    void DeleteRenderbufferLater(unsigned name);
    // Resolves a multisampled surface's samples into its texture `texture` (GL thread); the
    // framebuffer bindings are kept.
    void ResolveSamples(Surface& surface, unsigned texture);
    void DeleteBufferLater(unsigned name);
    void DeleteQueryLater(unsigned name);
    // Read framebuffer with `surface` attached, for read-backs (GL thread).
    void BindReadSurface(Surface& surface);
    void Forget(Surface* surface);
    // The pointer's static type picks the overload: m_managedTextures holds BaseTexture pointers,
    // while the sampler slots in m_textures hold SampledTexture pointers.
    void Forget(BaseTexture* texture);
    void Forget(SampledTexture* texture);
    void Forget(VertexBuffer* buffer);
    void Forget(IndexBuffer* buffer);
    void Forget(VertexDeclaration* declaration);
    void Forget(VertexShader* shader);
    void Forget(PixelShader* shader);
    // Calls must balance, for instance +1 when an object is made and -1 when it goes. The counter
    // is atomic, so this needs no device lock.
    void TrackDefaultPool(int delta) { m_defaultPoolObjects += delta; }
    void TrackManaged(BaseTexture* texture, bool add);
    void ForceLoss(UINT lostAnswers);
    // The calling thread lets go of the GL context (see ReleaseThreadContext in D3D9Hooks.h).
    void ReleaseContextOfThisThread();
    // Reads the atomic flag without the lock, so the answer may be out of date as soon as it is
    // returned.
    bool IsLost() const { return m_lost; }
    // Test faults of the buffers (D3D9Hooks.h): whether one more buffer of the kind may be made
    // (counting it), and whether locks of the kind are refused.
    void SetBufferFaults(const BufferFaults& faults);
    // Asking changes the count, so ask exactly once for each buffer about to be made.
    bool TakeBufferCreation(bool vertex);
    bool RefusesBufferLocks(bool vertex);
    const D3DCAPS9& Caps() const { return m_caps; }

    // Makes the GL context current on the calling thread for the scope's life, under the lock.
    class GlScope
    {
    public:
        explicit GlScope(Device& device);
        ~GlScope();
        // The destructor must end a scope exactly once, which a copy would break.
        GlScope(const GlScope&) = delete;
        GlScope& operator=(const GlScope&) = delete;
        // Starts false, so a scope can hold the lock without a usable context. Test this before
        // the first GL call.
        bool Ready() const { return m_ready; }

    private:
        Device& m_device;
        // Members are destroyed after the destructor's body has run, so the body still works under
        // the lock. A unique_lock, unlike a lock_guard, can also be passed to a wait on
        // m_glReleased.
        std::unique_lock<std::recursive_mutex> m_lock;
        bool m_ready = false;
    };

private:
    friend class GlScope;

    HRESULT CreateImplicitSurfaces(const D3DPRESENT_PARAMETERS& parameters);
    void ReleaseImplicitSurfaces();
    // The method is const but its argument is not: it may adjust the caller's parameters, yet
    // leaves the device's own members alone.
    HRESULT ValidatePresentParameters(D3DPRESENT_PARAMETERS& parameters) const;
    void ResetStates();
    void RunPendingDeletes();
    void Unbind(Surface* surface);

    // Drawing (DeviceDraw.cpp).
    HRESULT Draw(const DrawCall& call);
    bool PrepareFramebuffer();
    VertexDeclaration* CurrentDeclaration();
    void MarkTargetsWritten();
    // The linked program of the current shader pair, or null when the draw goes through the
    // fixed-function path (no pair, byte code it cannot run, or a pair GL refused).
    ShaderPairProgram* CurrentShaderProgram();
    // Takes a reference, so the null answer of CurrentShaderProgram has to be handled before
    // calling this.
    void UploadShaderConstants(ShaderPairProgram& program);

    std::atomic<ULONG> m_refs{1};
    Direct3D9* m_direct3D;
    UINT m_adapter;
    D3DDEVTYPE m_type;
    HWND m_focus;
    DWORD m_behavior;
    D3DCAPS9 m_caps{};
    D3DPRESENT_PARAMETERS m_present{};

    // Declared ahead of the streaming buffers and program caches, so it is destroyed after them
    // and the context object outlives its users.
    std::unique_ptr<GLContext> m_gl;
    // Recursive because device calls nest: a method holding the lock may call another, or release
    // an object that calls back into the device.
    std::recursive_mutex m_mutex;
    // The plain std::condition_variable accepts only std::mutex, hence the _any form. A wait gives
    // up a single level of a recursive mutex, so a thread that has locked it twice would keep
    // others out while waiting.
    std::condition_variable_any m_glReleased;
    // A GL context can be current on only one thread at a time. A default-constructed id matches
    // no running thread and so can stand for nobody.
    std::thread::id m_glThread;
    // Scopes can nest on one thread, so use of the context has to be counted: the end of an inner
    // scope must not be taken for the end of the outer one.
    int m_glDepth = 0;
    std::thread::id m_sceneThread;
    bool m_inScene = false;

    // One list for each kind, because GL names are only unique within a kind: texture 5 and buffer
    // 5 are different objects with different delete calls.
    std::vector<unsigned> m_pendingTextures;
    std::vector<unsigned> m_pendingRenderbuffers;
    // A multisample resolve is a blit from one framebuffer to another, which takes a pair.
    unsigned m_resolveFramebuffers[2] = {};
    std::vector<unsigned> m_pendingBuffers;
    std::vector<unsigned> m_pendingQueries;

    // Loss simulation and reset bookkeeping.
    std::atomic<bool> m_lost{false};
    // Unlike the flag above it, this is not atomic, so it may only be touched under the device
    // lock.
    UINT m_lostAnswers = 0;
    std::atomic<int> m_defaultPoolObjects{0};
    BufferFaults m_bufferFaults;
    std::unordered_set<BaseTexture*> m_managedTextures;

    // Kept apart from m_renderTargets and m_depthStencil, since the program may bind other
    // surfaces there while the device still has to find its own.
    Surface* m_backBuffer = nullptr;
    Surface* m_autoDepth = nullptr;

    DeviceState m_state;
    Surface* m_renderTargets[kMaxRenderTargets] = {};
    Surface* m_depthStencil = nullptr;
    SampledTexture* m_textures[kSamplerSlots] = {};
    VertexBuffer* m_streams[kMaxStreams] = {};
    IndexBuffer* m_indices = nullptr;
    VertexDeclaration* m_declaration = nullptr;
    VertexShader* m_vertexShader = nullptr;
    PixelShader* m_pixelShader = nullptr;
    // Reusing one declaration for each FVF code also keeps its address stable, so VertexSetup
    // comparisons can still match.
    std::unordered_map<DWORD, VertexDeclaration*> m_fvfDeclarations;

    // GL objects of the device itself.
    unsigned m_drawFramebuffer = 0;
    unsigned m_readFramebuffer = 0;
    // A core profile context has no default vertex array, so one must be bound before attributes
    // are set or anything is drawn.
    unsigned m_vertexArray = 0;
    // Core profile GL cannot draw from client memory, so vertices and indices passed by pointer
    // must first go into buffer objects.
    StreamingBuffer m_userVertices;
    StreamingBuffer m_userIndices;
    // Direct3D keeps filtering and addressing for each slot, not each texture. GL sampler objects
    // do the same and override the texture's own parameters, so one texture can be sampled
    // differently in two slots.
    unsigned m_samplers[kSamplerSlots] = {};
    // The name alone does not identify an attachment: another mip level or cube face of the same
    // texture is a different one, so level and target are kept beside it.
    unsigned m_attachedColour[kMaxRenderTargets] = {};
    unsigned m_attachedColourLevel[kMaxRenderTargets] = {};
    unsigned m_attachedColourTarget[kMaxRenderTargets] = {};
    unsigned m_attachedDepth = 0;
    unsigned m_attachedDepthTarget = 0;
    unsigned m_drawBufferCount = 0;
    bool m_framebufferComplete = false;
    // MENAGERIE_GL_CHECK set: GL errors are reported after every draw, clear and copy.
    bool m_checkErrors = false;
    void ReportGlErrors(const char* where);
    // GL may hand out a deleted buffer's name again, so a record that still holds such a name must
    // not be matched against a new set-up.
    VertexSetup m_lastVertexSetup;
    std::unique_ptr<ProgramCache> m_programs;
    std::unique_ptr<ShaderPairCache> m_shaderPrograms;
    std::unique_ptr<GLStateApplier> m_glState;
    // The user clip planes switched on for the draw in progress (ClipPlanes.h).
    DWORD m_appliedClipPlanes = 0;
};
} // namespace d3d9
