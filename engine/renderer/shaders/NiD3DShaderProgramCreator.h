#pragma once
// Program creators: each builds vertex and pixel programs of one source kind (assembly, object
// code, HLSL) from a file or a buffer, creates their Direct3D shaders on the device bound to the
// creators, and makes those again from the kept code after a device loss.
#include "platform/d3d9/D3D9.h"

#include <cstdint>
#include <memory>

class NiD3DPixelShader;
class NiD3DRendererServices;
class NiD3DShaderProgram;
class NiD3DVertexShader;

class NiD3DShaderProgramCreator
{
public:
    // The device the creators make Direct3D shaders on (one reference held); null drops it.
    static void BindRenderer(NiD3DRendererServices* renderer);
    static IDirect3DDevice9* BoundDevice();

    virtual ~NiD3DShaderProgramCreator() = default;
    virtual std::uint32_t CompileFlags() const { return m_uiFlags; }
    virtual void StoreCompileFlags(std::uint32_t flags) { m_uiFlags = flags; }
    // Null on failure, with the reason reported; nothing is left behind.
    virtual NiD3DVertexShader* BuildVertexProgramFromFile(const char* file, const char* name, const char* entry,
                                                          const char* target, IDirect3DVertexDeclaration9* declaration,
                                                          std::uint32_t usage, bool software) = 0;
    virtual NiD3DVertexShader* BuildVertexProgramFromMemory(const void* buffer, std::uint32_t size, const char* name,
                                                            const char* entry, const char* target,
                                                            IDirect3DVertexDeclaration9* declaration,
                                                            std::uint32_t usage, bool software) = 0;
    virtual NiD3DPixelShader* BuildPixelProgramFromFile(const char* file, const char* name, const char* entry,
                                                        const char* target) = 0;
    virtual NiD3DPixelShader* BuildPixelProgramFromMemory(const void* buffer, std::uint32_t size, const char* name,
                                                          const char* entry, const char* target) = 0;
    // Makes the program's Direct3D shader again from its kept code.
    virtual bool RebuildVertexProgram(NiD3DVertexShader* program);
    virtual bool RebuildPixelProgram(NiD3DPixelShader* program);

protected:
    // The Direct3D shaders from code, the token stream bounded by the code's size first: a
    // damaged stream is refused with the layer's answer, never read past its end.
    static HRESULT CreateVertexShader(const void* code, std::uint32_t size, IDirect3DVertexShader9** shader);
    static HRESULT CreatePixelShader(const void* code, std::uint32_t size, IDirect3DPixelShader9** shader);
    // Reports and answers false when the Direct3D shader cannot be made.
    static bool GiveVertexShader(NiD3DVertexShader* program, const char* name);
    static bool GivePixelShader(NiD3DPixelShader* program, const char* name);

private:
    std::uint32_t m_uiFlags = 0;
};

// Assembly ("vsh", "psh") and object code ("vso", "pso") share their building; they differ in
// how they produce the code.
class NiD3DShaderProgramCreatorAsm : public NiD3DShaderProgramCreator
{
public:
    NiD3DVertexShader* BuildVertexProgramFromFile(const char* file, const char* name, const char* entry,
                                                  const char* target, IDirect3DVertexDeclaration9* declaration,
                                                  std::uint32_t usage, bool software) override;
    NiD3DVertexShader* BuildVertexProgramFromMemory(const void* buffer, std::uint32_t size, const char* name,
                                                    const char* entry, const char* target,
                                                    IDirect3DVertexDeclaration9* declaration, std::uint32_t usage,
                                                    bool software) override;
    NiD3DPixelShader* BuildPixelProgramFromFile(const char* file, const char* name, const char* entry,
                                                const char* target) override;
    NiD3DPixelShader* BuildPixelProgramFromMemory(const void* buffer, std::uint32_t size, const char* name,
                                                  const char* entry, const char* target) override;

    // The code of a file or buffer, or false with the reason reported.
    virtual bool ProduceCodeFromFile(const char* file, std::unique_ptr<std::uint8_t[]>& code, std::uint32_t& size);
    virtual bool ProduceCodeFromMemory(const void* buffer, std::uint32_t size, std::unique_ptr<std::uint8_t[]>& code,
                                       std::uint32_t& codeSize);

private:
    NiD3DVertexShader* FinishVertexProgram(std::unique_ptr<std::uint8_t[]> code, std::uint32_t size, const char* file,
                                           const char* name, IDirect3DVertexDeclaration9* declaration,
                                           std::uint32_t usage, bool software);
    NiD3DPixelShader* FinishPixelProgram(std::unique_ptr<std::uint8_t[]> code, std::uint32_t size, const char* file,
                                         const char* name);
};

class NiD3DShaderProgramCreatorObj : public NiD3DShaderProgramCreatorAsm
{
public:
    bool ProduceCodeFromFile(const char* file, std::unique_ptr<std::uint8_t[]>& code, std::uint32_t& size) override;
    bool ProduceCodeFromMemory(const void* buffer, std::uint32_t size, std::unique_ptr<std::uint8_t[]>& code,
                               std::uint32_t& codeSize) override;
};

// HLSL source: entry "main" and the device's highest profile unless given.
class NiD3DShaderProgramCreatorHLSL : public NiD3DShaderProgramCreator
{
public:
    NiD3DVertexShader* BuildVertexProgramFromFile(const char* file, const char* name, const char* entry,
                                                  const char* target, IDirect3DVertexDeclaration9* declaration,
                                                  std::uint32_t usage, bool software) override;
    NiD3DVertexShader* BuildVertexProgramFromMemory(const void* buffer, std::uint32_t size, const char* name,
                                                    const char* entry, const char* target,
                                                    IDirect3DVertexDeclaration9* declaration, std::uint32_t usage,
                                                    bool software) override;
    NiD3DPixelShader* BuildPixelProgramFromFile(const char* file, const char* name, const char* entry,
                                                const char* target) override;
    NiD3DPixelShader* BuildPixelProgramFromMemory(const void* buffer, std::uint32_t size, const char* name,
                                                  const char* entry, const char* target) override;
    bool RebuildVertexProgram(NiD3DVertexShader* program) override;
    bool RebuildPixelProgram(NiD3DPixelShader* program) override;

private:
    // A file (`buffer` null) or a buffer.
    NiD3DVertexShader* BuildVertex(const char* file, const void* buffer, std::uint32_t size, const char* name,
                                   const char* entry, const char* target, std::uint32_t usage, bool software);
    NiD3DPixelShader* BuildPixel(const char* file, const void* buffer, std::uint32_t size, const char* name,
                                 const char* entry, const char* target);
};
