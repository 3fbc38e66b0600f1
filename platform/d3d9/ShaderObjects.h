#pragma once
// Programmable shader objects hold their DX9 token stream (running them is the shader
// translator's work) and queries the renderer creates.
#include "platform/d3d9/DeviceChild.h"

#include <vector>

namespace d3d9
{
// Token count of a shader program up to and including its end token; 0 when it is malformed.
UINT ShaderTokenCount(const DWORD* function);

class VertexShader final : public DeviceChild<IDirect3DVertexShader9>
{
public:
    VertexShader(Device* device, const DWORD* function, UINT tokens);
    ~VertexShader() override;
    HRESULT GetFunction(void* data, UINT* size) override;
    const std::vector<DWORD>& Tokens() const { return m_tokens; }

private:
    std::vector<DWORD> m_tokens;
};

class PixelShader final : public DeviceChild<IDirect3DPixelShader9>
{
public:
    PixelShader(Device* device, const DWORD* function, UINT tokens);
    ~PixelShader() override;
    HRESULT GetFunction(void* data, UINT* size) override;
    const std::vector<DWORD>& Tokens() const { return m_tokens; }

private:
    std::vector<DWORD> m_tokens;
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
