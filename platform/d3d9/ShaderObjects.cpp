/*
 * Wraps the device's shaders and queries as Direct3D 9 objects over GL. A shader copies its token
 * stream on creation so that GetFunction can hand it back, and keeps the GLSL program that is run
 * in its place; its destructor tells the device to forget it. A query goes through Issue, which
 * places a fence or counts samples, and then GetData, which polls without waiting for the GPU.
 * m_issued links the two: GetData refuses until an end has been issued.
 */
#include "platform/d3d9/ShaderObjects.h"

#include "platform/d3d9/Device.h"

#include <epoxy/gl.h>

#include <cstring>
#include <utility>

namespace d3d9
{
namespace
{
constexpr UINT kMaxTokens = 1u << 20;
} // namespace

// Returns 0 for null or for a first token whose high word is neither a vertex (0xFFFE) nor a pixel
// (0xFFFF) shader's mark: 0xFFFE0300, vs_3_0, passes. kMaxTokens bounds the walk, since the caller
// gives no length.
UINT ShaderTokenCount(const DWORD* function)
{
    if (!function)
    {
        return 0;
    }
    const DWORD kind = function[0] >> 16;
    if (kind != 0xFFFE && kind != 0xFFFF)
    {
        return 0;
    }
    // The same walk the shader code's owners bound by their size, so a stream they accepted ends
    // where they saw its end token.
    return static_cast<UINT>(gpucodec::ShaderTokenCount(function, kMaxTokens));
}

VertexShader::VertexShader(Device* device, const DWORD* function, UINT tokens, gpucodec::ShaderProgram program)
    : DeviceChild<IDirect3DVertexShader9>(device), m_tokens(function, function + tokens)
{
    m_translated.program = std::move(program);
}

VertexShader::~VertexShader()
{
    m_device->Forget(this);
}

HRESULT VertexShader::GetFunction(void* data, UINT* size)
{
    if (!size)
    {
        return D3DERR_INVALIDCALL;
    }
    const UINT bytes = static_cast<UINT>(m_tokens.size() * sizeof(DWORD));
    // A null data asks only for the size; the stream is copied whole or not at all.
    if (data)
    {
        if (*size < bytes)
        {
            return D3DERR_MOREDATA;
        }
        std::memcpy(data, m_tokens.data(), bytes);
    }
    *size = bytes;
    return D3D_OK;
}

PixelShader::PixelShader(Device* device, const DWORD* function, UINT tokens, gpucodec::ShaderProgram program)
    : DeviceChild<IDirect3DPixelShader9>(device), m_tokens(function, function + tokens)
{
    m_translated.program = std::move(program);
}

PixelShader::~PixelShader()
{
    m_device->Forget(this);
}

HRESULT PixelShader::GetFunction(void* data, UINT* size)
{
    if (!size)
    {
        return D3DERR_INVALIDCALL;
    }
    const UINT bytes = static_cast<UINT>(m_tokens.size() * sizeof(DWORD));
    if (data)
    {
        if (*size < bytes)
        {
            return D3DERR_MOREDATA;
        }
        std::memcpy(data, m_tokens.data(), bytes);
    }
    *size = bytes;
    return D3D_OK;
}

Query::Query(Device* device, D3DQUERYTYPE type) : DeviceChild<IDirect3DQuery9>(device), m_type(type) {}

Query::~Query()
{
    std::lock_guard<std::recursive_mutex> guard(m_device->Mutex());
    // A query that was never issued has neither a name nor a fence, so there is no GL object to
    // free.
    if (m_name != 0)
    {
        m_device->DeleteQueryLater(m_name);
    }
    if (m_fence)
    {
        Device::GlScope scope(*m_device);
        if (scope.Ready())
        {
            glDeleteSync(static_cast<GLsync>(m_fence));
        }
    }
}

DWORD Query::GetDataSize()
{
    return m_type == D3DQUERYTYPE_OCCLUSION ? sizeof(DWORD) : sizeof(BOOL);
}

HRESULT Query::Issue(DWORD flags)
{
    Device::GlScope scope(*m_device);
    if (!scope.Ready())
    {
        return D3DERR_INVALIDCALL;
    }
    if (m_type == D3DQUERYTYPE_EVENT)
    {
        // An event query has only an end: a begin alone changes nothing and still succeeds.
        if (flags & D3DISSUE_END)
        {
            if (m_fence)
            {
                glDeleteSync(static_cast<GLsync>(m_fence));
            }
            m_fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            m_issued = true;
        }
        return D3D_OK;
    }
    if (m_name == 0)
    {
        glGenQueries(1, &m_name);
    }
    if (flags & D3DISSUE_BEGIN)
    {
        glBeginQuery(GL_SAMPLES_PASSED, m_name);
        // Cleared until the end, because GL does not allow the result of a query still running to
        // be read.
        m_issued = false;
    }
    if (flags & D3DISSUE_END)
    {
        glEndQuery(GL_SAMPLES_PASSED);
        m_issued = true;
    }
    return D3D_OK;
}

HRESULT Query::GetData(void* data, DWORD size, DWORD flags)
{
    Device::GlScope scope(*m_device);
    if (!scope.Ready() || !m_issued)
    {
        return D3DERR_INVALIDCALL;
    }
    if (m_type == D3DQUERYTYPE_EVENT)
    {
        // The timeout of 0 makes this a poll; the flush bit sends the fence on its way, as an
        // unflushed one might never signal.
        const GLenum status = glClientWaitSync(static_cast<GLsync>(m_fence),
                                               (flags & D3DGETDATA_FLUSH) ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, 0);
        if (status == GL_TIMEOUT_EXPIRED)
        {
            return S_FALSE;
        }
        if (data && size >= sizeof(BOOL))
        {
            const BOOL done = TRUE;
            std::memcpy(data, &done, sizeof(BOOL));
        }
        return D3D_OK;
    }
    GLuint available = 0;
    // Asking for GL_QUERY_RESULT before it is available would block until the GPU catches up.
    glGetQueryObjectuiv(m_name, GL_QUERY_RESULT_AVAILABLE, &available);
    if (!available)
    {
        if (flags & D3DGETDATA_FLUSH)
        {
            glFlush();
        }
        return S_FALSE;
    }
    GLuint samples = 0;
    glGetQueryObjectuiv(m_name, GL_QUERY_RESULT, &samples);
    if (data && size >= sizeof(DWORD))
    {
        const DWORD value = samples;
        std::memcpy(data, &value, sizeof(DWORD));
    }
    return D3D_OK;
}
} // namespace d3d9
