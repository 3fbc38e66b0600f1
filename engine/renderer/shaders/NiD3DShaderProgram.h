#pragma once
// Vertex and pixel shader programs: the name, the file they came from, their byte code and the
// creator that built them, kept so that the Direct3D shader made from the code can be dropped at
// device loss and made again. Constants go through the shader-constant manager (assembly and
// object programs) or the program's D3DX constant table (HLSL programs).
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>
#include <memory>
#include <string>

class ID3DXConstantTable;
class NiD3DRendererServices;
class NiD3DShaderConstantMapEntry;
class NiD3DShaderProgramCreator;

class NiD3DShaderProgram : public NiRefObject
{
public:
    // Programs take the renderer and its device bound here when they are made.
    static void BindRenderer(NiD3DRendererServices* renderer);
    static NiD3DRendererServices* BoundRenderer();

    NiD3DShaderProgram();
    ~NiD3DShaderProgram() override;

    // Null when there is none; null or empty stores none.
    virtual const char* ProgramName() const { return m_kName.empty() ? nullptr : m_kName.c_str(); }
    virtual void StoreProgramName(const char* name) { m_kName = name ? name : ""; }
    virtual const char* SourceFileName() const { return m_kFile.empty() ? nullptr : m_kFile.c_str(); }
    virtual void StoreSourceFileName(const char* file) { m_kFile = file ? file : ""; }
    virtual std::uint32_t ByteCodeSize() const { return m_uiCodeSize; }
    virtual const void* ByteCode() const { return m_kCode.get(); }
    virtual void StoreByteCode(std::uint32_t size, std::unique_ptr<std::uint8_t[]> code);
    virtual NiD3DShaderProgramCreator* OwningCreator() const { return m_pkCreator; }
    virtual void StoreOwningCreator(NiD3DShaderProgramCreator* creator) { m_pkCreator = creator; }
    // Null data means the entry's own data; a count of 0 the entry's register count (at least 1).
    virtual bool SetVertexShaderConstant(NiD3DShaderConstantMapEntry*, const void*, std::uint32_t) { return false; }
    // Element i goes to the entry's register + i x registers per element, from the data block
    // indices[i].
    virtual bool SetVertexShaderConstantArray(NiD3DShaderConstantMapEntry*, const void*, std::uint32_t, std::uint32_t,
                                              const std::uint16_t*)
    {
        return false;
    }
    virtual bool SetPixelShaderConstant(NiD3DShaderConstantMapEntry*, const void*, std::uint32_t) { return false; }
    virtual bool SetPixelShaderConstantArray(NiD3DShaderConstantMapEntry*, const void*, std::uint32_t, std::uint32_t,
                                             const std::uint16_t*)
    {
        return false;
    }

    NiD3DRendererServices* Renderer() const { return m_pkRenderer; }
    IDirect3DDevice9* Device() const { return m_pkDevice; }

protected:
    // Register writes of assembly and object programs into the renderer's constant manager.
    bool WriteRegisters(bool vertex, NiD3DShaderConstantMapEntry* entry, const void* data, std::uint32_t count);
    bool WriteRegisterArray(bool vertex, NiD3DShaderConstantMapEntry* entry, const void* data, std::uint32_t elements,
                            std::uint32_t registersPerElement, const std::uint16_t* indices);

private:
    std::string m_kName;
    std::string m_kFile;
    std::uint32_t m_uiCodeSize = 0;
    std::unique_ptr<std::uint8_t[]> m_kCode;
    NiD3DShaderProgramCreator* m_pkCreator = nullptr;
    NiD3DRendererServices* m_pkRenderer = nullptr;
    IDirect3DDevice9* m_pkDevice = nullptr;
};

class NiD3DVertexShader : public NiD3DShaderProgram
{
public:
    ~NiD3DVertexShader() override;

    virtual std::uint32_t UsageWord() const { return m_uiUsage; }
    virtual void StoreUsageWord(std::uint32_t usage) { m_uiUsage = usage; }
    virtual IDirect3DVertexShader9* DeviceShader() const { return m_pkShader; }
    // Takes a reference on the new shader and releases the old one.
    virtual void StoreDeviceShader(IDirect3DVertexShader9* shader);
    virtual IDirect3DVertexDeclaration9* DeclarationHandle() const { return m_pkDeclaration; }
    virtual void StoreDeclarationHandle(IDirect3DVertexDeclaration9* declaration) { m_pkDeclaration = declaration; }
    virtual bool SoftwareProcessingFlag() const { return m_bSoftwareVP; }
    virtual void StoreSoftwareProcessingFlag(bool software) { m_bSoftwareVP = software; }
    // The Direct3D shader goes (unbound from the device first); the code stays.
    virtual void ReleaseDeviceObjects();
    // Makes the Direct3D shader again from the kept code.
    virtual bool RestoreDeviceObjects();

    bool SetVertexShaderConstant(NiD3DShaderConstantMapEntry* entry, const void* data, std::uint32_t count) override;
    bool SetVertexShaderConstantArray(NiD3DShaderConstantMapEntry* entry, const void* data, std::uint32_t elements,
                                      std::uint32_t registersPerElement, const std::uint16_t* indices) override;

private:
    bool m_bSoftwareVP = false;
    std::uint32_t m_uiUsage = 0;
    IDirect3DVertexShader9* m_pkShader = nullptr;
    IDirect3DVertexDeclaration9* m_pkDeclaration = nullptr;
};

class NiD3DPixelShader : public NiD3DShaderProgram
{
public:
    ~NiD3DPixelShader() override;

    virtual IDirect3DPixelShader9* DeviceShader() const { return m_pkShader; }
    // Takes a reference on the new shader and releases the old one.
    virtual void StoreDeviceShader(IDirect3DPixelShader9* shader);
    virtual void ReleaseDeviceObjects();
    virtual bool RestoreDeviceObjects();

    bool SetPixelShaderConstant(NiD3DShaderConstantMapEntry* entry, const void* data, std::uint32_t count) override;
    bool SetPixelShaderConstantArray(NiD3DShaderConstantMapEntry* entry, const void* data, std::uint32_t elements,
                                     std::uint32_t registersPerElement, const std::uint16_t* indices) override;

private:
    IDirect3DPixelShader9* m_pkShader = nullptr;
};

// The entry point, target and constant table of an HLSL program, shared by both stages.
class HLSLProgramParts
{
public:
    ~HLSLProgramParts();
    const char* EntryPoint() const { return m_kEntry.empty() ? nullptr : m_kEntry.c_str(); }
    void StoreEntryPoint(const char* entry) { m_kEntry = entry ? entry : ""; }
    const char* ShaderTarget() const { return m_kTarget.empty() ? nullptr : m_kTarget.c_str(); }
    void StoreShaderTarget(const char* target) { m_kTarget = target ? target : ""; }
    ID3DXConstantTable* ConstantTable() const { return m_pkTable; }
    // Takes a reference on the new table and releases the old one.
    void StoreConstantTable(ID3DXConstantTable* table);
    // The single-value and array writes through the table; `transpose` for bone palettes.
    bool SetConstant(const NiD3DShaderProgram& program, const char* who, NiD3DShaderConstantMapEntry* entry,
                     const void* data);
    bool SetConstantArray(const NiD3DShaderProgram& program, const char* who, NiD3DShaderConstantMapEntry* entry,
                          const void* data, std::uint32_t elements, std::uint32_t registersPerElement,
                          const std::uint16_t* indices, bool transpose);

private:
    std::string m_kEntry;
    std::string m_kTarget;
    ID3DXConstantTable* m_pkTable = nullptr;
};

class NiD3DHLSLVertexShader : public NiD3DVertexShader
{
public:
    ~NiD3DHLSLVertexShader() override;

    virtual const char* EntryPoint() const { return m_kParts.EntryPoint(); }
    virtual void StoreEntryPoint(const char* entry) { m_kParts.StoreEntryPoint(entry); }
    virtual const char* ShaderTarget() const { return m_kParts.ShaderTarget(); }
    virtual void StoreShaderTarget(const char* target) { m_kParts.StoreShaderTarget(target); }
    virtual ID3DXConstantTable* ConstantTable() const { return m_kParts.ConstantTable(); }
    virtual void StoreConstantTable(ID3DXConstantTable* table) { m_kParts.StoreConstantTable(table); }

    bool SetVertexShaderConstant(NiD3DShaderConstantMapEntry* entry, const void* data, std::uint32_t count) override;
    bool SetVertexShaderConstantArray(NiD3DShaderConstantMapEntry* entry, const void* data, std::uint32_t elements,
                                      std::uint32_t registersPerElement, const std::uint16_t* indices) override;
    void ReleaseDeviceObjects() override;
    bool RestoreDeviceObjects() override;

private:
    HLSLProgramParts m_kParts;
};

class NiD3DHLSLPixelShader : public NiD3DPixelShader
{
public:
    ~NiD3DHLSLPixelShader() override;

    virtual const char* EntryPoint() const { return m_kParts.EntryPoint(); }
    virtual void StoreEntryPoint(const char* entry) { m_kParts.StoreEntryPoint(entry); }
    virtual const char* ShaderTarget() const { return m_kParts.ShaderTarget(); }
    virtual void StoreShaderTarget(const char* target) { m_kParts.StoreShaderTarget(target); }
    virtual ID3DXConstantTable* ConstantTable() const { return m_kParts.ConstantTable(); }
    virtual void StoreConstantTable(ID3DXConstantTable* table) { m_kParts.StoreConstantTable(table); }

    bool SetPixelShaderConstant(NiD3DShaderConstantMapEntry* entry, const void* data, std::uint32_t count) override;
    bool SetPixelShaderConstantArray(NiD3DShaderConstantMapEntry* entry, const void* data, std::uint32_t elements,
                                     std::uint32_t registersPerElement, const std::uint16_t* indices) override;
    void ReleaseDeviceObjects() override;
    bool RestoreDeviceObjects() override;

private:
    HLSLProgramParts m_kParts;
};

using NiD3DShaderProgramPtr = NiPointer<NiD3DShaderProgram>;
using NiD3DVertexShaderPtr = NiPointer<NiD3DVertexShader>;
using NiD3DPixelShaderPtr = NiPointer<NiD3DPixelShader>;
