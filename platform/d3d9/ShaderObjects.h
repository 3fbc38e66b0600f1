#pragma once
// Programmable shader objects hold their DX9 token stream and the GLSL program the device runs:
// the one the effect/HLSL compiler produced, or the byte code translated; and queries the renderer
// creates.
#include "platform/d3d9/DeviceChild.h"
#include "platform/gpucodec/ShaderProgram.h"

#include <vector>

namespace d3d9
{
// Token count of a shader program up to and including its end token; 0 when it is malformed.
UINT ShaderTokenCount(const DWORD* function);

// What the device runs of a shader. A shader is only created once its program exists, so every
// one is usable; `fallbackReported` notes that a draw pairing it with a fixed-function half (which
// draws through the fixed-function pipeline) was reported.
struct TranslatedShader
{
    bool fallbackReported = false;
    gpucodec::ShaderProgram program;
};

class VertexShader final : public DeviceChild<IDirect3DVertexShader9>
{
public:
    VertexShader(Device* device, const DWORD* function, UINT tokens, gpucodec::ShaderProgram program);
    ~VertexShader() override;
    HRESULT GetFunction(void* data, UINT* size) override;
    const std::vector<DWORD>& Tokens() const { return m_tokens; }
    TranslatedShader& Translated() { return m_translated; }

private:
    std::vector<DWORD> m_tokens;
    TranslatedShader m_translated;
};

class PixelShader final : public DeviceChild<IDirect3DPixelShader9>
{
public:
    PixelShader(Device* device, const DWORD* function, UINT tokens, gpucodec::ShaderProgram program);
    ~PixelShader() override;
    HRESULT GetFunction(void* data, UINT* size) override;
    const std::vector<DWORD>& Tokens() const { return m_tokens; }
    TranslatedShader& Translated() { return m_translated; }

private:
    std::vector<DWORD> m_tokens;
    TranslatedShader m_translated;
};

// Event queries (signalled once the GL commands before them ran) and occlusion queries.
class Query final : public DeviceChild<IDirect3DQuery9>
{
public:
    Query(Device* device, D3DQUERYTYPE type);
    ~Query() override;
    D3DQUERYTYPE GetType() override { return m_type; }
    DWORD GetDataSize() override;
    HRESULT Issue(DWORD flags) override;
    HRESULT GetData(void* data, DWORD size, DWORD flags) override;

private:
    D3DQUERYTYPE m_type;
    unsigned m_name = 0;
    void* m_fence = nullptr;
    bool m_issued = false;
};
} // namespace d3d9
