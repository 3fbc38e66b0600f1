/*
 * Implements the device's life cycle on one GL context: creation, loss and reset, presenting,
 * clearing, and framebuffer setup. The context can be current on one thread at a time, so GL work
 * goes through a GlScope, which takes the context over and hands it back unless the thread is
 * inside a scene. GL names given up elsewhere are queued and deleted when an outermost scope
 * opens. Bound objects are plain pointers without references, so the Forget overloads must clear
 * them before an object's memory goes. Records of what GL holds are reset whenever a name or an
 * address could be reused.
 */
#include "platform/d3d9/Device.h"

#include "platform/d3d9/BaseTexture.h"
#include "platform/d3d9/Buffers.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "platform/d3d9/Direct3D9.h"
#include "platform/d3d9/GLStateApplier.h"
#include "platform/d3d9/ProgramCache.h"
#include "platform/d3d9/ShaderObjects.h"
#include "platform/d3d9/ShaderPairCache.h"
#include "platform/d3d9/Surface.h"
#include "platform/d3d9/VertexDeclaration.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace d3d9
{
// These free functions let code that knows Device merely as a declared name count its references
// and obtain its interface.
void RetainDevice(Device* device)
{
    device->AddRef();
}

void ReleaseDevice(Device* device)
{
    device->Release();
}

IDirect3DDevice9* DeviceInterface(Device* device)
{
    return device;
}

// Makes no GL objects: the device is of no use until Initialize has succeeded. The reference on
// the Direct3D object is kept until the destructor ends.
Device::Device(Direct3D9* direct3D, UINT adapter, D3DDEVTYPE type, HWND focus, DWORD behavior)
    : m_direct3D(direct3D), m_adapter(adapter), m_type(type), m_focus(focus), m_behavior(behavior)
{
    m_direct3D->AddRef();
    FillCaps(m_caps);
}

Device::~Device()
{
    // The cached FVF declarations drop their device references below; keep the count off zero.
    m_refs = 1u << 30;
    // Were the count left at zero, the references dropped here could bring it back to zero and
    // make Release delete the device a second time.
    for (auto& entry : m_fvfDeclarations)
    {
        // The cached declarations hold a device reference each; they are only destroyed here.
        VertexDeclaration* declaration = entry.second;
        entry.second = nullptr;
        declaration->Release();
    }
    if (m_gl)
    {
        // The scope lives in this block so that it ends, and gives up the context, before m_gl is
        // destroyed below.
        GlScope scope(*this);
        ReleaseImplicitSurfaces();
        m_glState.reset();
        if (!scope.Ready())
        {
            // Without the context the GL objects cannot be deleted; they go with the context.
            static_cast<void>(m_programs.release());
            static_cast<void>(m_shaderPrograms.release());
        }
        else
        {
            m_programs.reset();
            m_shaderPrograms.reset();
            // Takes the names queued since the scope opened; no later scope will come to delete
            // them. m_glState is already gone, which RunPendingDeletes checks for.
            RunPendingDeletes();
            glDeleteFramebuffers(1, &m_drawFramebuffer);
            glDeleteFramebuffers(1, &m_readFramebuffer);
            // These two are generated by the first ResolveSamples, so a device that never resolved
            // has none.
            if (m_resolveFramebuffers[0])
            {
                glDeleteFramebuffers(2, m_resolveFramebuffers);
            }
            glDeleteVertexArrays(1, &m_vertexArray);
            m_userVertices.Destroy();
            m_userIndices.Destroy();
            glDeleteSamplers(static_cast<GLsizei>(kSamplerSlots), m_samplers);
        }
    }
    m_gl.reset();
    m_direct3D->Release();
}

ULONG Device::AddRef()
{
    return ++m_refs;
}

ULONG Device::Release()
{
    // Copied to a local because members cannot be read after the delete.
    const ULONG left = --m_refs;
    if (left == 0)
    {
        delete this;
    }
    return left;
}

// Takes the device's mutex for as long as the scope lives and makes the context current on this
// thread. Callers must test Ready(), as the context may be absent or refuse to become current; in
// those cases the depth count is left alone and the destructor does nothing to the context.
Device::GlScope::GlScope(Device& device) : m_device(device), m_lock(device.m_mutex)
{
    if (!device.m_gl)
    {
        return;
    }
    const std::thread::id self = std::this_thread::get_id();
    if (device.m_glThread != self)
    {
        // An empty thread id means that nobody owns the context. A thread inside a scene stays the
        // owner between its calls, so this can last until its EndScene.
        device.m_glReleased.wait(m_lock, [&device] { return device.m_glThread == std::thread::id(); });
        if (!device.m_gl->MakeCurrent())
        {
            return;
        }
        device.m_glThread = self;
    }
    else if (!device.m_gl->IsCurrent() && !device.m_gl->MakeCurrent())
    {
        return;
    }
    // Scopes nest on the owning thread. Queued names are deleted just at depth 1, so an inner
    // scope never deletes names while outer code is in the middle of its GL work.
    ++device.m_glDepth;
    m_ready = true;
    if (device.m_glDepth == 1)
    {
        device.RunPendingDeletes();
    }
}

Device::GlScope::~GlScope()
{
    if (!m_ready)
    {
        return;
    }
    --m_device.m_glDepth;
    // Keeping the context through a scene spares a switch for each call between BeginScene and
    // EndScene.
    const bool keepForScene = m_device.m_inScene && m_device.m_sceneThread == std::this_thread::get_id();
    if (m_device.m_glDepth == 0 && !keepForScene)
    {
        // Another thread (a loader, the main thread) may need the context next.
        m_device.m_gl->ReleaseCurrent();
        // The owner is cleared after the context has left this thread, because a waiting thread
        // takes an empty owner as leave to make it current.
        m_device.m_glThread = std::thread::id();
        m_device.m_glReleased.notify_all();
    }
}

// Ends this thread's scene and gives up the context that the scene kept. Meant for a thread that
// is about to finish.
void Device::ReleaseContextOfThisThread()
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    const std::thread::id self = std::this_thread::get_id();
    if (m_inScene && m_sceneThread == self)
    {
        // Nobody else can end this thread's scene once it is gone.
        m_inScene = false;
    }
    // A depth above zero means that a GlScope further up this thread's stack still needs the
    // context.
    if (!m_gl || m_glThread != self || m_glDepth != 0)
    {
        return;
    }
    if (m_gl->IsCurrent())
    {
        // Pushes the issued commands on to the GPU before another thread carries on with the
        // context.
        glFlush();
        m_gl->ReleaseCurrent();
    }
    m_glThread = std::thread::id();
    m_glReleased.notify_all();
}

void ReleaseThreadContext(IDirect3DDevice9* device)
{
    if (device)
    {
        // The cast is unchecked: the pointer has to come from this layer.
        static_cast<Device*>(device)->ReleaseContextOfThisThread();
    }
}

// The four Later methods only queue the name. An object can be released on a thread without the
// context, where GL calls are not possible, so deletion waits for the next outermost GlScope.
void Device::DeleteTextureLater(unsigned name)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_pendingTextures.push_back(name);
}

void Device::DeleteRenderbufferLater(unsigned name)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_pendingRenderbuffers.push_back(name);
}

void Device::DeleteBufferLater(unsigned name)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_pendingBuffers.push_back(name);
}

void Device::DeleteQueryLater(unsigned name)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_pendingQueries.push_back(name);
}

// Needs the context current. Besides deleting, it wipes each record that still mentions a deleted
// name, since GL may hand the same number out again.
void Device::RunPendingDeletes()
{
    if (!m_pendingRenderbuffers.empty())
    {
        for (unsigned name : m_pendingRenderbuffers)
        {
            for (UINT i = 0; i < kMaxRenderTargets; ++i)
            {
                // If renderbuffer 7 were deleted and a new one also got the name 7,
                // PrepareFramebuffer would see no change and skip attaching it. The target is
                // compared too, because textures and renderbuffers are numbered separately and a
                // texture 7 may exist as well.
                if (m_attachedColour[i] == name && m_attachedColourTarget[i] == GL_RENDERBUFFER)
                {
                    m_attachedColour[i] = 0;
                }
            }
            if (m_attachedDepth == name && m_attachedDepthTarget == GL_RENDERBUFFER)
            {
                m_attachedDepth = 0;
            }
        }
        glDeleteRenderbuffers(static_cast<GLsizei>(m_pendingRenderbuffers.size()), m_pendingRenderbuffers.data());
        m_pendingRenderbuffers.clear();
    }
    if (!m_pendingTextures.empty())
    {
        for (unsigned name : m_pendingTextures)
        {
            for (UINT i = 0; i < kMaxRenderTargets; ++i)
            {
                if (m_attachedColour[i] == name)
                {
                    m_attachedColour[i] = 0;
                }
            }
            if (m_attachedDepth == name)
            {
                m_attachedDepth = 0;
            }
        }
        glDeleteTextures(static_cast<GLsizei>(m_pendingTextures.size()), m_pendingTextures.data());
        m_pendingTextures.clear();
        if (m_glState)
        {
            // The same reuse of names could make a new texture look as if it were already bound.
            m_glState->ForgetTextures();
        }
    }
    if (!m_pendingBuffers.empty())
    {
        // A deleted buffer's name may come back for another buffer: point the attributes anew.
        m_lastVertexSetup = VertexSetup{};
        glDeleteBuffers(static_cast<GLsizei>(m_pendingBuffers.size()), m_pendingBuffers.data());
        m_pendingBuffers.clear();
    }
    if (!m_pendingQueries.empty())
    {
        glDeleteQueries(static_cast<GLsizei>(m_pendingQueries.size()), m_pendingQueries.data());
        m_pendingQueries.clear();
    }
}

// Checks the parameters and also edits them, replacing a few values with defaults. The edits stand
// even when the check fails, and Reset copies them back to the caller in that case too.
HRESULT Device::ValidatePresentParameters(D3DPRESENT_PARAMETERS& p) const
{
    if (p.BackBufferCount > 3)
    {
        // Refused, but with the highest accepted count filled in, so a second try with the same
        // record passes this test.
        p.BackBufferCount = 3;
        return D3DERR_INVALIDCALL;
    }
    if (p.BackBufferCount == 0)
    {
        p.BackBufferCount = 1;
    }
    // The effects are numbered without gaps, so two comparisons cover them; a zeroed record is
    // refused here.
    if (p.SwapEffect < D3DSWAPEFFECT_DISCARD || p.SwapEffect > D3DSWAPEFFECT_COPY)
    {
        return D3DERR_INVALIDCALL;
    }
    // Multisampling needs a supported sample count, the discard swap effect and a back buffer that
    // is not lockable.
    if (p.MultiSampleType != D3DMULTISAMPLE_NONE &&
        (SampleCountOf(p.MultiSampleType, p.MultiSampleQuality) == 0 || p.SwapEffect != D3DSWAPEFFECT_DISCARD ||
         (p.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER)))
    {
        return D3DERR_INVALIDCALL;
    }
    // An unknown format is filled in for a window; full screen it goes on to the format test
    // below.
    if (p.Windowed && p.BackBufferFormat == D3DFMT_UNKNOWN)
    {
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
    }
    if (!Direct3D9::IsBackBufferFormat(p.BackBufferFormat))
    {
        return D3DERR_INVALIDCALL;
    }
    if (!p.Windowed)
    {
        // Display modes are listed without alpha, so an A8R8G8B8 back buffer is looked up as
        // X8R8G8B8. Full screen, the size must match a listed mode, so 0 is no shorthand there.
        D3DFORMAT display = p.BackBufferFormat == D3DFMT_A8R8G8B8   ? D3DFMT_X8R8G8B8
                            : p.BackBufferFormat == D3DFMT_A1R5G5B5 ? D3DFMT_X1R5G5B5
                                                                    : p.BackBufferFormat;
        if (!Direct3D9::HasMode(display, p.BackBufferWidth, p.BackBufferHeight))
        {
            return D3DERR_INVALIDCALL;
        }
        const UINT interval = p.PresentationInterval;
        // The default interval is 0 and shares no bit with the caps, so it is let through by name
        // before the bit test.
        if (interval != D3DPRESENT_INTERVAL_DEFAULT && !(interval & m_caps.PresentationIntervals))
        {
            return D3DERR_INVALIDCALL;
        }
    }
    if (p.EnableAutoDepthStencil)
    {
        const FormatInfo* depth = FindFormat(p.AutoDepthStencilFormat);
        if (!depth || depth->path != FormatPath::Depth)
        {
            return D3DERR_INVALIDCALL;
        }
    }
    return D3D_OK;
}

// The order matters: the context comes first, then the size, which may depend on the window, then
// the GL objects, and the implicit surfaces before the states that bind them. On failure the
// caller is left with a device that must not be used.
HRESULT Device::Initialize(D3DPRESENT_PARAMETERS& parameters)
{
    HRESULT result = ValidatePresentParameters(parameters);
    if (FAILED(result))
    {
        return result;
    }
    HWND window = parameters.hDeviceWindow ? parameters.hDeviceWindow : m_focus;
    std::string error;
    // The 640 x 480 fallback serves just to create the context; a missing size is taken from the
    // drawable below.
    m_gl = GLContext::Create(window, parameters.BackBufferWidth ? parameters.BackBufferWidth : 640,
                             parameters.BackBufferHeight ? parameters.BackBufferHeight : 480, error);
    if (!m_gl)
    {
        std::fprintf(stderr, "Direct3D device: %s\n", error.c_str());
        return D3DERR_NOTAVAILABLE;
    }
    // From here on GlScope keeps track of the owner, and its record starts out empty, so the
    // context must not stay current here.
    m_gl->ReleaseCurrent();
    if (parameters.BackBufferWidth == 0 || parameters.BackBufferHeight == 0)
    {
        int w = 0;
        int h = 0;
        m_gl->DrawableSize(w, h);
        // Each side is filled in separately, and at least 1 keeps the back buffer from having an
        // empty side.
        parameters.BackBufferWidth = parameters.BackBufferWidth ? parameters.BackBufferWidth : std::max(1, w);
        parameters.BackBufferHeight = parameters.BackBufferHeight ? parameters.BackBufferHeight : std::max(1, h);
    }
    GlScope scope(*this);
    if (!scope.Ready())
    {
        return D3DERR_NOTAVAILABLE;
    }
    // The variable's presence is what counts; its value is not looked at.
    m_checkErrors = std::getenv("MENAGERIE_GL_CHECK") != nullptr;
    glGenFramebuffers(1, &m_drawFramebuffer);
    glGenFramebuffers(1, &m_readFramebuffer);
    glGenVertexArrays(1, &m_vertexArray);
    // A core context needs a vertex array bound to draw. It also stores the element buffer
    // binding, so it is bound before the index stream is created.
    glBindVertexArray(m_vertexArray);
    m_userVertices.Create(GL_ARRAY_BUFFER, kUserVertexStreamBytes);
    m_userIndices.Create(GL_ELEMENT_ARRAY_BUFFER, kUserIndexStreamBytes);
    glGenSamplers(static_cast<GLsizei>(kSamplerSlots), m_samplers);
    m_programs = std::make_unique<ProgramCache>();
    m_shaderPrograms = std::make_unique<ShaderPairCache>();
    m_glState = std::make_unique<GLStateApplier>();
    m_present = parameters;
    // Intervals other than immediate all wait for one refresh.
    m_gl->SetSwapInterval(parameters.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    result = CreateImplicitSurfaces(parameters);
    if (FAILED(result))
    {
        return result;
    }
    ResetStates();
    return D3D_OK;
}

// Builds the back buffer and, if asked for, the depth surface from one description. Changing just
// format and usage for the second keeps size and sample count equal, as GL requires samples to
// match within a framebuffer.
HRESULT Device::CreateImplicitSurfaces(const D3DPRESENT_PARAMETERS& p)
{
    D3DSURFACE_DESC desc{};
    desc.Format = p.BackBufferFormat;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = D3DUSAGE_RENDERTARGET;
    desc.Pool = D3DPOOL_DEFAULT;
    desc.Width = p.BackBufferWidth;
    desc.Height = p.BackBufferHeight;
    desc.MultiSampleType = p.MultiSampleType;
    desc.MultiSampleQuality = p.MultiSampleQuality;
    const bool lockable = (p.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    m_backBuffer = new Surface(this, desc, Surface::Owner::Device, nullptr, nullptr, 0, 0, true, lockable);
    if (p.EnableAutoDepthStencil)
    {
        desc.Format = p.AutoDepthStencilFormat;
        desc.Usage = D3DUSAGE_DEPTHSTENCIL;
        m_autoDepth = new Surface(this, desc, Surface::Owner::Device, nullptr, nullptr, 0, 0, true, false);
    }
    return D3D_OK;
}

// Each member is cleared before its surface is released, so that code reached from the release
// cannot find the dying surface through it.
void Device::ReleaseImplicitSurfaces()
{
    if (m_backBuffer)
    {
        Surface* surface = m_backBuffer;
        m_backBuffer = nullptr;
        surface->ReleaseFromDevice();
    }
    if (m_autoDepth)
    {
        Surface* surface = m_autoDepth;
        m_autoDepth = nullptr;
        surface->ReleaseFromDevice();
    }
}

// Puts states and bindings back to the start. The bindings hold no references, so clearing them
// releases nothing. The implicit surfaces must exist by now, since target 0 and the depth buffer
// are taken from them.
void Device::ResetStates()
{
    m_state.SetDefaults(m_autoDepth != nullptr, m_present.BackBufferWidth, m_present.BackBufferHeight);
    for (Surface*& target : m_renderTargets)
    {
        target = nullptr;
    }
    m_renderTargets[0] = m_backBuffer;
    m_depthStencil = m_autoDepth;
    for (SampledTexture*& texture : m_textures)
    {
        texture = nullptr;
    }
    for (VertexBuffer*& stream : m_streams)
    {
        stream = nullptr;
    }
    m_indices = nullptr;
    m_declaration = nullptr;
    m_vertexShader = nullptr;
    m_pixelShader = nullptr;
    if (m_glState)
    {
        // GL still has the old states, so the record of what was sent is dropped and the next use
        // sends them again.
        m_glState->Invalidate();
    }
}

void Device::Forget(Surface* surface)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    Unbind(surface);
}

// Does not lock; both callers hold the mutex.
void Device::Unbind(Surface* surface)
{
    for (Surface*& target : m_renderTargets)
    {
        if (target == surface)
        {
            target = nullptr;
        }
    }
    if (m_depthStencil == surface)
    {
        m_depthStencil = nullptr;
    }
}

void Device::Forget(SampledTexture* texture)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    for (SampledTexture*& bound : m_textures)
    {
        if (bound == texture)
        {
            bound = nullptr;
        }
    }
}

// A texture can be bound for sampling and, through its levels, as a render target, so both kinds
// of binding are cleared.
void Device::Forget(BaseTexture* texture)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    // The cast picks the SampledTexture overload; without it this method would call itself without
    // end. The mutex is recursive, so the second lock does not block.
    Forget(static_cast<SampledTexture*>(texture));
    for (UINT face = 0; face < texture->FaceCount(); ++face)
    {
        for (UINT level = 0; level < texture->VisibleLevels(); ++level)
        {
            Unbind(texture->Level(face, level));
        }
    }
}

void Device::Forget(VertexBuffer* buffer)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    for (VertexBuffer*& bound : m_streams)
    {
        if (bound == buffer)
        {
            bound = nullptr;
        }
    }
}

void Device::Forget(IndexBuffer* buffer)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (m_indices == buffer)
    {
        m_indices = nullptr;
    }
}

void Device::Forget(VertexDeclaration* declaration)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (m_declaration == declaration)
    {
        m_declaration = nullptr;
    }
    // The setup is remembered by address, and a new declaration at the same address would wrongly
    // pass for the old one.
    if (m_lastVertexSetup.declaration == declaration)
    {
        m_lastVertexSetup = VertexSetup{};
    }
}

void Device::Forget(VertexShader* shader)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (m_vertexShader == shader)
    {
        m_vertexShader = nullptr;
    }
    // A later shader may reuse the address: its pairs must not find this one's programs.
    if (m_shaderPrograms && m_shaderPrograms->Size() > 0)
    {
        // Reached only when there are pairs to drop, so that releasing a shader does not take the
        // context for nothing.
        GlScope scope(*this);
        m_shaderPrograms->Forget(shader, scope.Ready());
    }
}

void Device::Forget(PixelShader* shader)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (m_pixelShader == shader)
    {
        m_pixelShader = nullptr;
    }
    // A later shader may reuse the address: its pairs must not find this one's programs.
    if (m_shaderPrograms && m_shaderPrograms->Size() > 0)
    {
        GlScope scope(*this);
        m_shaderPrograms->Forget(shader, scope.Ready());
    }
}

void Device::TrackManaged(BaseTexture* texture, bool add)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (add)
    {
        m_managedTextures.insert(texture);
    }
    else
    {
        m_managedTextures.erase(texture);
    }
}

// With lostAnswers 2, TestCooperativeLevel answers lost twice and then not reset until Reset
// succeeds; with 0 it asks for the reset at once.
void Device::ForceLoss(UINT lostAnswers)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_lost = true;
    m_lostAnswers = lostAnswers;
}

HRESULT Device::TestCooperativeLevel()
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (!m_lost)
    {
        return D3D_OK;
    }
    if (m_lostAnswers > 0)
    {
        // Each question uses up one answer, so a caller that polls moves the device on towards the
        // reset.
        --m_lostAnswers;
        return D3DERR_DEVICELOST;
    }
    return D3DERR_DEVICENOTRESET;
}

UINT Device::GetAvailableTextureMem()
{
    // A fixed 536870912 bytes, whatever has been created so far.
    return 512u * 1024u * 1024u;
}

HRESULT Device::EvictManagedResources()
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    for (BaseTexture* texture : m_managedTextures)
    {
        texture->DropGpu();
    }
    return D3D_OK;
}

HRESULT Device::GetDirect3D(IDirect3D9** direct3D)
{
    if (!direct3D)
    {
        return D3DERR_INVALIDCALL;
    }
    m_direct3D->AddRef();
    *direct3D = m_direct3D;
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps)
{
    if (!caps || CurrentCreationFaults().refuseDeviceCaps)
    {
        return D3DERR_INVALIDCALL;
    }
    *caps = m_caps;
    return D3D_OK;
}

HRESULT Device::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode)
{
    if (swapChain != 0 || !mode)
    {
        return D3DERR_INVALIDCALL;
    }
    // In a window the display keeps the desktop's mode; full screen the back buffer's size stands
    // for the mode, with a fixed 60 Hz.
    if (m_present.Windowed)
    {
        return m_direct3D->GetAdapterDisplayMode(m_adapter, mode);
    }
    *mode = {m_present.BackBufferWidth, m_present.BackBufferHeight, 60, D3DFMT_X8R8G8B8};
    return D3D_OK;
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters)
{
    if (!parameters)
    {
        return D3DERR_INVALIDCALL;
    }
    *parameters = {m_adapter, m_type, m_focus, m_behavior};
    return D3D_OK;
}

// Refusals come before the implicit surfaces are touched, so a refused call leaves them and the
// bindings as they were. After that, old surfaces go, new ones are made, and the states are set to
// their defaults around them.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    if (!parameters)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (m_lost && m_lostAnswers > 0)
    {
        return D3DERR_DEVICELOST;
    }
    if (m_inScene)
    {
        return D3DERR_INVALIDCALL;
    }
    // Worked on as a copy and written back before the result is tested, so the caller sees the
    // corrections either way.
    D3DPRESENT_PARAMETERS next = *parameters;
    HRESULT result = ValidatePresentParameters(next);
    *parameters = next;
    if (FAILED(result))
    {
        return result;
    }
    // Direct3D refuses to reset while the application still holds default-pool objects or
    // references to the implicit surfaces; the device stays lost until it lets them go.
    const bool implicitHeld = (m_backBuffer && m_backBuffer->OutsideReferences() > 0) ||
                              (m_autoDepth && m_autoDepth->OutsideReferences() > 0);
    // OutsideReferences leaves out the device's own hold, so a back buffer that nobody else has
    // fetched does not stand in the way.
    if (m_defaultPoolObjects.load() > 0 || implicitHeld)
    {
        m_lost = true;
        m_lostAnswers = 0;
        return D3DERR_INVALIDCALL;
    }
    GlScope scope(*this);
    if (!scope.Ready())
    {
        return D3DERR_DRIVERINTERNALERROR;
    }
    if (next.BackBufferWidth == 0 || next.BackBufferHeight == 0)
    {
        // A side given as 0 keeps its present length: after 800 x 600, a request for 0 x 0 stays
        // at 800 x 600. Initialize asks the window instead.
        next.BackBufferWidth = next.BackBufferWidth ? next.BackBufferWidth : m_present.BackBufferWidth;
        next.BackBufferHeight = next.BackBufferHeight ? next.BackBufferHeight : m_present.BackBufferHeight;
        *parameters = next;
    }
    ReleaseImplicitSurfaces();
    // Managed textures keep their pixels on the CPU and are uploaded again when next drawn.
    for (BaseTexture* texture : m_managedTextures)
    {
        texture->DropGpu();
    }
    m_present = next;
    m_gl->SetSwapInterval(next.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    result = CreateImplicitSurfaces(next);
    if (FAILED(result))
    {
        return result;
    }
    ResetStates();
    m_lost = false;
    m_lostAnswers = 0;
    return D3D_OK;
}

// Copies the whole back buffer to the window; the rectangles, window and dirty region passed in
// are ignored.
HRESULT Device::Present(const RECT*, const RECT*, HWND, const void*)
{
    if (m_lost)
    {
        return D3DERR_DEVICELOST;
    }
    GlScope scope(*this);
    if (!scope.Ready() || !m_backBuffer)
    {
        return D3DERR_INVALIDCALL;
    }
    const unsigned texture = m_backBuffer->GpuTexture();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFramebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    int width = 0;
    int height = 0;
    // The picture is stretched to the drawable, so an 800 x 600 back buffer fills a 1600 x 1200
    // window, filtered linearly.
    m_gl->DrawableSize(width, height);
    // Blits obey the scissor test, so state left over from draws has to be dealt with first.
    m_glState->PrepareForBlit();
    // Rows are kept top first; the window wants them bottom first, so the one flip happens here.
    glBlitFramebuffer(0, 0, static_cast<GLint>(m_backBuffer->Desc().Width),
                      static_cast<GLint>(m_backBuffer->Desc().Height), 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    m_gl->Swap();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFramebuffer);
    ReportGlErrors("Present");
    return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT index, DWORD, IDirect3DSurface9** surface)
{
    // Indices below the count are accepted, but they all lead to the one back buffer there is.
    if (swapChain != 0 || index >= m_present.BackBufferCount || !surface || !m_backBuffer)
    {
        return D3DERR_INVALIDCALL;
    }
    m_backBuffer->AddRef();
    *surface = m_backBuffer;
    return D3D_OK;
}

HRESULT Device::BeginScene()
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (m_inScene)
    {
        return D3DERR_INVALIDCALL;
    }
    // Takes no context yet: the first GlScope on this thread does, and then sees the scene and
    // keeps it.
    m_inScene = true;
    m_sceneThread = std::this_thread::get_id();
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (!m_inScene)
    {
        return D3DERR_INVALIDCALL;
    }
    m_inScene = false;
    // Hands back the context the scene kept. If another thread ends the scene, or a scope is still
    // open here, just the flag changes.
    if (m_glThread == std::this_thread::get_id() && m_glDepth == 0 && m_gl->IsCurrent())
    {
        glFlush();
        m_gl->ReleaseCurrent();
        m_glThread = std::thread::id();
        m_glReleased.notify_all();
    }
    return D3D_OK;
}

// Copies a multisampled surface into its single-sample texture by a blit. Nothing happens without
// samples or without a texture.
void Device::ResolveSamples(Surface& surface, unsigned texture)
{
    const unsigned samples = surface.MultisampleBuffer();
    if (!samples || !texture)
    {
        return;
    }
    GLint drawBinding = 0;
    GLint readBinding = 0;
    // A resolve can come in the middle of other framebuffer work, so both bindings are noted and
    // put back at the end.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    if (!m_resolveFramebuffers[0])
    {
        glGenFramebuffers(2, m_resolveFramebuffers);
    }
    const bool depth = surface.IsDepth();
    const GLenum attachment = depth ? GL_DEPTH_STENCIL_ATTACHMENT : GL_COLOR_ATTACHMENT0;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_resolveFramebuffers[0]);
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, attachment, GL_RENDERBUFFER, samples);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFramebuffers[1]);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, 0);
    if (!depth)
    {
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
        glDrawBuffers(1, &drawBuffer);
    }
    m_glState->PrepareForBlit();
    const auto width = static_cast<GLint>(surface.Desc().Width);
    const auto height = static_cast<GLint>(surface.Desc().Height);
    // Source and destination have the same size, as a multisample blit demands; depth and stencil
    // also allow no filter but nearest.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height,
                      depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBinding));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBinding));
    ReportGlErrors("ResolveSamples");
}

void Device::BindReadSurface(Surface& surface)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFramebuffer);
    const GLenum attachment = surface.IsDepth() ? GL_DEPTH_STENCIL_ATTACHMENT : GL_COLOR_ATTACHMENT0;
    // Both attachments are emptied first, because the framebuffer is shared and may still hold a
    // surface of the other kind or another size.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, attachment, surface.GpuTarget(), surface.GpuTexture(),
                           static_cast<GLint>(surface.Level()));
    glReadBuffer(surface.IsDepth() ? GL_NONE : GL_COLOR_ATTACHMENT0);
}

void Device::ReportGlErrors(const char* where)
{
    if (!m_checkErrors)
    {
        return;
    }
    // One call to glGetError gives one recorded error and clears it, hence the loop.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
    {
        std::fprintf(stderr, "Direct3D device: GL error 0x%04X after %s\n", error, where);
    }
}

void Device::MarkTargetsWritten()
{
    for (Surface* target : m_renderTargets)
    {
        if (target)
        {
            target->MarkGpuWritten();
        }
    }
    if (m_depthStencil)
    {
        m_depthStencil->MarkGpuWritten();
    }
}

// Attaches the bound surfaces to the drawing framebuffer and tells whether it can be drawn to.
// Name, level and target of each attachment are remembered, so GL is called just for what changed,
// and the completeness answer is reused in between.
bool Device::PrepareFramebuffer()
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFramebuffer);
    bool changed = false;
    unsigned count = 0;
    GLenum buffers[kMaxRenderTargets];
    for (UINT i = 0; i < kMaxRenderTargets; ++i)
    {
        Surface* target = m_renderTargets[i];
        // A multisampled target is drawn through its samples, resolved when it is read.
        const bool samples = target && target->Samples() > 0;
        const unsigned name = !target ? 0 : samples ? target->MultisampleBuffer() : target->GpuTexture();
        const unsigned level = target ? target->Level() : 0;
        // An empty slot gets name 0 with the plain texture target, which detaches what was there.
        const unsigned face = !target ? GL_TEXTURE_2D : samples ? GL_RENDERBUFFER : target->GpuTarget();
        if (name != m_attachedColour[i] || level != m_attachedColourLevel[i] || face != m_attachedColourTarget[i])
        {
            if (samples)
            {
                glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_RENDERBUFFER, name);
            }
            else
            {
                glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, face, name,
                                       static_cast<GLint>(level));
            }
            m_attachedColour[i] = name;
            m_attachedColourLevel[i] = level;
            m_attachedColourTarget[i] = face;
            changed = true;
        }
        buffers[i] = name ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
        if (name)
        {
            // The count reaches up to the highest bound slot. With targets 0 and 2 it is 3, and
            // slot 1 is passed as GL_NONE so that output 2 keeps its place.
            count = i + 1;
        }
    }
    const bool depthSamples = m_depthStencil && m_depthStencil->Samples() > 0;
    const unsigned depth = !m_depthStencil ? 0
                           : depthSamples  ? m_depthStencil->MultisampleBuffer()
                                           : m_depthStencil->GpuTexture();
    const unsigned depthTarget = depthSamples ? GL_RENDERBUFFER : GL_TEXTURE_2D;
    if (depth != m_attachedDepth || depthTarget != m_attachedDepthTarget)
    {
        if (depthSamples)
        {
            glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        else
        {
            glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
        }
        m_attachedDepth = depth;
        m_attachedDepthTarget = depthTarget;
        changed = true;
    }
    if (changed || count != m_drawBufferCount)
    {
        // Without colour targets, one GL_NONE entry is still passed, which turns colour output off
        // for a depth-only pass.
        glDrawBuffers(static_cast<GLsizei>(std::max(count, 1u)), buffers);
        m_drawBufferCount = count;
        m_framebufferComplete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    return m_framebufferComplete;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    if ((count != 0 && !rects) || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) || flags == 0)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !m_depthStencil)
    {
        return D3DERR_INVALIDCALL;
    }
    if ((flags & D3DCLEAR_STENCIL) && m_depthStencil->Format().stencilBits == 0)
    {
        return D3DERR_INVALIDCALL;
    }
    // A lost device accepts valid clears and does nothing; the caller learns of the loss from
    // TestCooperativeLevel or Present.
    if (m_lost)
    {
        return D3D_OK;
    }
    GlScope scope(*this);
    if (!scope.Ready() || !PrepareFramebuffer())
    {
        return D3DERR_INVALIDCALL;
    }
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET)
    {
        mask |= GL_COLOR_BUFFER_BIT;
        // A target whose format has no alpha is cleared to alpha 1, so reading the missing channel
        // later gives opaque.
        const bool opaque = m_renderTargets[0] && !m_renderTargets[0]->Format().hasAlpha;
        glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                     opaque ? 1.0f : ((color >> 24) & 0xFF) / 255.0f);
    }
    if (flags & D3DCLEAR_ZBUFFER)
    {
        mask |= GL_DEPTH_BUFFER_BIT;
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
    }
    if (flags & D3DCLEAR_STENCIL)
    {
        mask |= GL_STENCIL_BUFFER_BIT;
        glClearStencil(static_cast<GLint>(stencil));
    }
    // Write masks also apply to glClear, so those left by draws are dealt with here. The scissor
    // is switched on afterwards, because this clear needs it.
    m_glState->PrepareForClear();
    // The cleared area is the viewport, cut by the rectangles and by the scissor when it is on.
    const D3DVIEWPORT9& vp = m_state.viewport;
    LONG left = static_cast<LONG>(vp.X);
    LONG top = static_cast<LONG>(vp.Y);
    LONG right = left + static_cast<LONG>(vp.Width);
    LONG bottom = top + static_cast<LONG>(vp.Height);
    if (m_state.renderStates[D3DRS_SCISSORTESTENABLE])
    {
        left = std::max(left, m_state.scissor.left);
        top = std::max(top, m_state.scissor.top);
        right = std::min(right, m_state.scissor.right);
        bottom = std::min(bottom, m_state.scissor.bottom);
    }
    // glClear ignores the GL viewport, so the scissor is what confines it to the area worked out
    // above.
    glEnable(GL_SCISSOR_TEST);
    // With a 640 x 480 viewport at the origin, the rectangle (600, 400, 700, 500) is cut to a
    // scissor of 40 x 80 at (600, 400). One that lies outside ends up empty and is skipped;
    // glScissor would refuse a negative size.
    auto clearArea = [&](LONG l, LONG t, LONG r, LONG b)
    {
        l = std::max(l, left);
        t = std::max(t, top);
        r = std::min(r, right);
        b = std::min(b, bottom);
        if (r > l && b > t)
        {
            // The y value needs no flip, as surfaces keep their top row first.
            glScissor(l, t, r - l, b - t);
            glClear(mask);
        }
    };
    if (count == 0)
    {
        clearArea(left, top, right, bottom);
    }
    else
    {
        for (DWORD i = 0; i < count; ++i)
        {
            clearArea(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
        }
    }
    ReportGlErrors("Clear");
    if (flags & D3DCLEAR_TARGET)
    {
        for (Surface* target : m_renderTargets)
        {
            if (target)
            {
                target->MarkGpuWritten();
            }
        }
    }
    if (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL))
    {
        // Not null here, since a depth or stencil clear without a surface was refused above.
        m_depthStencil->MarkGpuWritten();
    }
    return D3D_OK;
}

} // namespace d3d9
