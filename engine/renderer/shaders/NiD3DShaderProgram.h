#pragma once
// Vertex and pixel shader programs as passes bind them: the Direct3D shader made from the
// program's code (one reference held) and, for vertex programs, whether they run with software
// vertex processing. Program files, byte code, creators and constant setters build on these.
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"
#include "platform/d3d9/D3D9.h"

class NiD3DShaderProgram : public NiRefObject
{
public:
    ~NiD3DShaderProgram() override = default;
};

class NiD3DVertexShader : public NiD3DShaderProgram
{
public:
    ~NiD3DVertexShader() override;

    virtual IDirect3DVertexShader9* DeviceShader() const { return m_pkShader; }
    // Takes a reference on the new shader and releases the old one.
    virtual void StoreDeviceShader(IDirect3DVertexShader9* shader);
    virtual bool SoftwareProcessingFlag() const { return m_bSoftwareVP; }
    virtual void StoreSoftwareProcessingFlag(bool software) { m_bSoftwareVP = software; }

private:
    IDirect3DVertexShader9* m_pkShader = nullptr;
    bool m_bSoftwareVP = false;
};

class NiD3DPixelShader : public NiD3DShaderProgram
{
public:
    ~NiD3DPixelShader() override;

    virtual IDirect3DPixelShader9* DeviceShader() const { return m_pkShader; }
    // Takes a reference on the new shader and releases the old one.
    virtual void StoreDeviceShader(IDirect3DPixelShader9* shader);

private:
    IDirect3DPixelShader9* m_pkShader = nullptr;
};

using NiD3DShaderProgramPtr = NiPointer<NiD3DShaderProgram>;
using NiD3DVertexShaderPtr = NiPointer<NiD3DVertexShader>;
using NiD3DPixelShaderPtr = NiPointer<NiD3DPixelShader>;
