/*
 * Ties a shader to one renderer by caching its device and render-state pointers, which are taken,
 * replaced and let go together in AttachRenderer.
 */
#include "engine/renderer/shaders/NiD3DShaderInterface.h"

#include "engine/renderer/NiD3DRendererServices.h"

const ClassTypeRecord NiD3DShaderInterface::ms_kTypeRecord{"NiD3DShaderInterface", &NiShader::ms_kTypeRecord};

NiD3DShaderInterface::~NiD3DShaderInterface()
{
    AttachRenderer(nullptr);
}

bool NiD3DShaderInterface::Initialize(NiD3DRendererServices* renderer)
{
    AttachRenderer(renderer);
    m_bInitialized = true;
    return true;
}

void NiD3DShaderInterface::AttachRenderer(NiD3DRendererServices* renderer)
{
    m_pkRenderer = renderer;
    IDirect3DDevice9* device = renderer ? renderer->GetD3DDevice() : nullptr;
    // The new device is referenced before the old one is released, so attaching the same renderer
    // again cannot destroy the device.
    if (device)
    {
        device->AddRef();
    }
    if (m_pkDevice)
    {
        m_pkDevice->Release();
    }
    m_pkDevice = device;
    m_pkRenderState = renderer ? renderer->GetRenderState() : nullptr;
}
