#include "engine/renderer/shaders/NiD3DShaderProgram.h"

namespace
{
template <class T> void ReplaceHeldShader(T*& held, T* shader)
{
    if (shader == held)
    {
        return;
    }
    if (shader)
    {
        shader->AddRef();
    }
    if (held)
    {
        held->Release();
    }
    held = shader;
}
} // namespace

NiD3DVertexShader::~NiD3DVertexShader()
{
    ReplaceHeldShader<IDirect3DVertexShader9>(m_pkShader, nullptr);
}

void NiD3DVertexShader::StoreDeviceShader(IDirect3DVertexShader9* shader)
{
    ReplaceHeldShader(m_pkShader, shader);
}

NiD3DPixelShader::~NiD3DPixelShader()
{
    ReplaceHeldShader<IDirect3DPixelShader9>(m_pkShader, nullptr);
}

void NiD3DPixelShader::StoreDeviceShader(IDirect3DPixelShader9* shader)
{
    ReplaceHeldShader(m_pkShader, shader);
}
