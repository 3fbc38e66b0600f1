/*
 * Turns shader source or ready byte code into program objects that own both their code and the
 * Direct3D 9 shader made from it. Assembly and HLSL go through D3DX, while object code is copied
 * as it stands; each route ends in a heap block that is stored in the program before the device
 * shader is created. Device calls go through one shared device pointer, so a renderer has to be
 * bound before anything is built or rebuilt. Failed builds return null, and the rebuild methods
 * make the shader again from the kept byte code without touching the source.
 */
#include "engine/renderer/shaders/NiD3DShaderProgramCreator.h"

#include "engine/main/render/NiShaderFactory.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/shaders/NiD3DShaderProgram.h"
#include "engine/renderer/shaders/NiD3DShaderProgramFactory.h"
#include "platform/d3dx9/D3DX9Shader.h"
#include "platform/gpucodec/ShaderProgram.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/TextEncoding.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Shared by all the creators in this file and null until a renderer is bound. It holds one
// reference of its own on the device, taken and dropped in BindRenderer.
IDirect3DDevice9* s_pkDevice = nullptr;

// Copies a D3DX buffer's bytes into an owned block and releases the buffer.
std::unique_ptr<std::uint8_t[]> TakeBuffer(ID3DXBuffer* buffer, std::uint32_t& size)
{
    // The size and bytes must be read before the Release below, since that may free the buffer's
    // memory. The caller has to pass a non-null buffer and give up its reference.
    size = static_cast<std::uint32_t>(buffer->GetBufferSize());
    auto code = std::make_unique<std::uint8_t[]>(size);
    std::memcpy(code.get(), buffer->GetBufferPointer(), size);
    buffer->Release();
    return code;
}

// Consumes the error buffer: the text is copied out and the reference released, so callers must
// not touch the pointer afterwards. Null is accepted because a call can fail without giving any
// message.
std::string ErrorText(ID3DXBuffer* errors)
{
    if (!errors)
    {
        return "NONE REPORTED";
    }
    const auto* text = static_cast<const char*>(errors->GetBufferPointer());
    // The length is capped by the buffer size, so text without a terminating zero is not read past
    // its end.
    std::string message(text, strnlen(text, errors->GetBufferSize()));
    errors->Release();
    return message;
}

// The file's path when the name is usable and found, else false with the reason reported.
bool ResolveProgramFile(const char* file, std::string& path)
{
    // Null and empty names are turned away before the search, which gives them a different message
    // from a name that is simply not found.
    if (!file || !*file)
    {
        ShaderErrorReport(1, 0, "Invalid shader file name\n");
        return false;
    }
    if (!LocateProgramFile(file, path))
    {
        ShaderErrorReport(1, 0, "Failed to find shader program file %s\n", file);
        return false;
    }
    return true;
}

// The code as a token stream the layer may scan: a whole number of tokens up to an end token.
bool TokenStreamFits(const void* code, std::uint32_t size)
{
    // Eight bytes are two DWORD tokens, the least accepted here. The division rounds down, so 18
    // bytes are scanned as 4 tokens and the last 2 bytes are left out; a token count of 0 means
    // the stream is refused.
    return code && size >= 8 && gpucodec::ShaderTokenCount(static_cast<const DWORD*>(code), size / sizeof(DWORD)) != 0;
}
} // namespace

// Swaps the shared device. A null renderer, or one without a device, unbinds: the old reference is
// dropped and later shader creation fails with D3DERR_INVALIDCALL.
void NiD3DShaderProgramCreator::BindRenderer(NiD3DRendererServices* renderer)
{
    IDirect3DDevice9* device = renderer ? renderer->GetD3DDevice() : nullptr;
    // The new device is referenced before the old one is released. If both are the same device,
    // the opposite order could take its count to zero and destroy it in between.
    if (device)
    {
        device->AddRef();
    }
    if (s_pkDevice)
    {
        s_pkDevice->Release();
    }
    s_pkDevice = device;
}

// Lends the pointer without adding a reference; a caller that keeps it beyond the next
// BindRenderer needs its own AddRef.
IDirect3DDevice9* NiD3DShaderProgramCreator::BoundDevice()
{
    return s_pkDevice;
}

// Clears the output first, so the caller finds null there after an early refusal. On success the
// caller owns the one reference that the device hands back.
HRESULT NiD3DShaderProgramCreator::CreateVertexShader(const void* code, std::uint32_t size,
                                                      IDirect3DVertexShader9** shader)
{
    *shader = nullptr;
    if (!s_pkDevice)
    {
        return D3DERR_INVALIDCALL;
    }
    // The Direct3D call takes no length and reads on until it meets the end token, so the size has
    // to be checked here, while it is still known.
    if (!TokenStreamFits(code, size))
    {
        return D3DERR_INVALIDCALL;
    }
    return s_pkDevice->CreateVertexShader(static_cast<const DWORD*>(code), shader);
}

// Pixel counterpart of CreateVertexShader, with the same refusals and the same ownership of the
// returned reference.
HRESULT NiD3DShaderProgramCreator::CreatePixelShader(const void* code, std::uint32_t size,
                                                     IDirect3DPixelShader9** shader)
{
    *shader = nullptr;
    if (!s_pkDevice || !TokenStreamFits(code, size))
    {
        return D3DERR_INVALIDCALL;
    }
    return s_pkDevice->CreatePixelShader(static_cast<const DWORD*>(code), shader);
}

// Creates the device shader from the byte code already stored in the program, so StoreByteCode has
// to come first. On failure both the HRESULT and the name are reported, and the program is left
// for the caller to delete.
bool NiD3DShaderProgramCreator::GiveVertexShader(NiD3DVertexShader* program, const char* name)
{
    IDirect3DVertexShader9* shader = nullptr;
    const HRESULT result = CreateVertexShader(program->ByteCode(), program->ByteCodeSize(), &shader);
    if (FAILED(result) || !shader)
    {
        ShaderErrorReport(1, 0, "Failed to create vertex shader\nError 0x%08x\n", static_cast<unsigned>(result));
        ShaderErrorReport(1, 0, "Failed CreateVertexShader call on %s\n", name ? name : "");
        return false;
    }
    program->StoreDeviceShader(shader);
    // Creation gave one reference and StoreDeviceShader took a second. Dropping the local one
    // leaves the program as the holder; without this the shader would outlive it.
    shader->Release();
    return true;
}

// Works as GiveVertexShader does, from the stored byte code, and leaves the program's own
// reference as the one that remains.
bool NiD3DShaderProgramCreator::GivePixelShader(NiD3DPixelShader* program, const char* name)
{
    IDirect3DPixelShader9* shader = nullptr;
    const HRESULT result = CreatePixelShader(program->ByteCode(), program->ByteCodeSize(), &shader);
    if (FAILED(result) || !shader)
    {
        ShaderErrorReport(1, 0, "Failed to create pixel shader\nError 0x%08x\n", static_cast<unsigned>(result));
        ShaderErrorReport(1, 0, "Failed CreatePixelShader call on %s\n", name ? name : "");
        return false;
    }
    program->StoreDeviceShader(shader);
    shader->Release();
    return true;
}

// Makes the device shader again from the kept byte code, with no file access or compiling. Unlike
// GiveVertexShader it reports nothing, so the caller has to act on the result.
bool NiD3DShaderProgramCreator::RebuildVertexProgram(NiD3DVertexShader* program)
{
    if (!program || !program->ByteCode())
    {
        return false;
    }
    IDirect3DVertexShader9* shader = nullptr;
    // StoreDeviceShader is reached only with a new shader in hand, so a failed rebuild leaves
    // whatever shader the program held before.
    if (FAILED(CreateVertexShader(program->ByteCode(), program->ByteCodeSize(), &shader)) || !shader)
    {
        return false;
    }
    program->StoreDeviceShader(shader);
    shader->Release();
    return true;
}

// Pixel counterpart of RebuildVertexProgram: a null program or one without byte code gives false,
// and a failure changes nothing in the program.
bool NiD3DShaderProgramCreator::RebuildPixelProgram(NiD3DPixelShader* program)
{
    if (!program || !program->ByteCode())
    {
        return false;
    }
    IDirect3DPixelShader9* shader = nullptr;
    if (FAILED(CreatePixelShader(program->ByteCode(), program->ByteCodeSize(), &shader)) || !shader)
    {
        return false;
    }
    program->StoreDeviceShader(shader);
    shader->Release();
    return true;
}

// Assembly and object code.

bool NiD3DShaderProgramCreatorAsm::ProduceCodeFromFile(const char* file, std::unique_ptr<std::uint8_t[]>& code,
                                                       std::uint32_t& size)
{
    std::string path;
    if (!ResolveProgramFile(file, path))
    {
        return false;
    }
    ID3DXBuffer* buffer = nullptr;
    ID3DXBuffer* errors = nullptr;
    // Only the two lowest flag bits reach the assembler, so a flag word of 7 is passed as 3. The
    // HLSL route hands on the whole word.
    if (FAILED(D3DXAssembleShaderFromFileA(path.c_str(), nullptr, nullptr, CompileFlags() & 3, &buffer, &errors)) ||
        !buffer)
    {
        // A failing call may still have returned a buffer, which is released here so that the
        // error path leaks nothing.
        if (buffer)
        {
            buffer->Release();
        }
        ShaderErrorReport(1, 0, "Failed to assemble shader %s\nError: %s\n", file, ErrorText(errors).c_str());
        return false;
    }
    // A successful call can also return a message buffer, for warnings. It is dropped unreported,
    // but still has to be released.
    if (errors)
    {
        errors->Release();
    }
    code = TakeBuffer(buffer, size);
    return true;
}

// Here `size` counts the characters of assembly text, while `codeSize` receives the length of the
// byte code made from it; the two are unrelated and must not be swapped.
bool NiD3DShaderProgramCreatorAsm::ProduceCodeFromMemory(const void* buffer, std::uint32_t size,
                                                         std::unique_ptr<std::uint8_t[]>& code, std::uint32_t& codeSize)
{
    if (!buffer || size == 0)
    {
        ShaderErrorReport(1, 0, "Invalid shader buffer\n");
        return false;
    }
    ID3DXBuffer* assembled = nullptr;
    ID3DXBuffer* errors = nullptr;
    // No macros and no include handler are passed, so source text in memory cannot rely on
    // #include.
    if (FAILED(D3DXAssembleShader(static_cast<const char*>(buffer), size, nullptr, nullptr, CompileFlags() & 3,
                                  &assembled, &errors)) ||
        !assembled)
    {
        if (assembled)
        {
            assembled->Release();
        }
        ShaderErrorReport(1, 0, "Failed to assemble shader from memory\nError: %s\n", ErrorText(errors).c_str());
        return false;
    }
    if (errors)
    {
        errors->Release();
    }
    code = TakeBuffer(assembled, codeSize);
    return true;
}

// Reads a file of ready byte code whole. `code` and `size` are set only after a complete read, so
// a failure leaves the caller's values as they were.
bool NiD3DShaderProgramCreatorObj::ProduceCodeFromFile(const char* file, std::unique_ptr<std::uint8_t[]>& code,
                                                       std::uint32_t& size)
{
    std::string path;
    if (!ResolveProgramFile(file, path))
    {
        return false;
    }
    // The path is widened from code page 1252 for the wide open call. Binary mode matters: text
    // mode would translate line ends and stop the bytes read from matching the measured length.
    std::FILE* stream = _wfopen(win32::Cp1252ToWide(path).c_str(), L"rb");
    if (!stream)
    {
        ShaderErrorReport(1, 0, "Invalid shader file %s\n", path.c_str());
        return false;
    }
    std::fseek(stream, 0, SEEK_END);
    const long length = std::ftell(stream);
    std::fseek(stream, 0, SEEK_SET);
    // ftell gives -1 on failure. The upper limit leaves room for the 4 extra bytes, so that length
    // + 4 is at most 0x7FFFFFFF.
    if (length < 0 || length > 0x7FFFFFFF - 4)
    {
        std::fclose(stream);
        return false;
    }
    // Four zero bytes after the code end a stream that lacks its end token.
    auto bytes = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(length) + 4);
    const std::size_t read = std::fread(bytes.get(), 1, static_cast<std::size_t>(length), stream);
    std::fclose(stream);
    if (read != static_cast<std::size_t>(length))
    {
        return false;
    }
    code = std::move(bytes);
    // The padding is not counted: a file of 100 bytes gets a block of 104 but a size of 100. An
    // empty file passes here with size 0 and is refused later, when the shader is created.
    size = static_cast<std::uint32_t>(length);
    return true;
}

bool NiD3DShaderProgramCreatorObj::ProduceCodeFromMemory(const void* buffer, std::uint32_t size,
                                                         std::unique_ptr<std::uint8_t[]>& code, std::uint32_t& codeSize)
{
    if (!buffer || size == 0)
    {
        ShaderErrorReport(1, 0, "Invalid shader buffer\n");
        return false;
    }
    // The bytes are copied because the program keeps its code for later rebuilds, so the caller
    // may free its buffer once this returns.
    code = std::make_unique<std::uint8_t[]>(size);
    std::memcpy(code.get(), buffer, size);
    codeSize = size;
    return true;
}

// Takes ownership of the code and wraps it in a program. The name, file and creator are filled in
// before the device shader is made; usage, declaration and software flag follow only on success.
NiD3DVertexShader* NiD3DShaderProgramCreatorAsm::FinishVertexProgram(std::unique_ptr<std::uint8_t[]> code,
                                                                     std::uint32_t size, const char* file,
                                                                     const char* name,
                                                                     IDirect3DVertexDeclaration9* declaration,
                                                                     std::uint32_t usage, bool software)
{
    // Unreferenced until the caller holds it, so a failure deletes it outright.
    auto* program = new NiD3DVertexShader;
    program->StoreProgramName(name);
    program->StoreSourceFileName(file);
    // Must come before GiveVertexShader, which reads the code and its size back from the program.
    program->StoreByteCode(size, std::move(code));
    program->StoreOwningCreator(this);
    if (!GiveVertexShader(program, name))
    {
        delete program;
        return nullptr;
    }
    program->StoreUsageWord(usage);
    program->StoreDeclarationHandle(declaration);
    program->StoreSoftwareProcessingFlag(software);
    return program;
}

// Follows FinishVertexProgram without the vertex-only fields. The program comes back unreferenced,
// so the caller should put it in a smart pointer at once.
NiD3DPixelShader* NiD3DShaderProgramCreatorAsm::FinishPixelProgram(std::unique_ptr<std::uint8_t[]> code,
                                                                   std::uint32_t size, const char* file,
                                                                   const char* name)
{
    auto* program = new NiD3DPixelShader;
    program->StoreProgramName(name);
    program->StoreSourceFileName(file);
    program->StoreByteCode(size, std::move(code));
    program->StoreOwningCreator(this);
    if (!GivePixelShader(program, name))
    {
        delete program;
        return nullptr;
    }
    return program;
}

// The two unnamed strings are the entry point and target, which only HLSL needs; they are ignored
// here. ProduceCodeFromFile reports most failures itself, so a null is simply passed on.
NiD3DVertexShader* NiD3DShaderProgramCreatorAsm::BuildVertexProgramFromFile(const char* file, const char* name,
                                                                            const char*, const char*,
                                                                            IDirect3DVertexDeclaration9* declaration,
                                                                            std::uint32_t usage, bool software)
{
    std::unique_ptr<std::uint8_t[]> code;
    std::uint32_t size = 0;
    if (!ProduceCodeFromFile(file, code, size))
    {
        return nullptr;
    }
    return FinishVertexProgram(std::move(code), size, file, name, declaration, usage, software);
}

NiD3DVertexShader* NiD3DShaderProgramCreatorAsm::BuildVertexProgramFromMemory(const void* buffer, std::uint32_t size,
                                                                              const char* name, const char*,
                                                                              const char*,
                                                                              IDirect3DVertexDeclaration9* declaration,
                                                                              std::uint32_t usage, bool software)
{
    std::unique_ptr<std::uint8_t[]> code;
    std::uint32_t codeSize = 0;
    if (!ProduceCodeFromMemory(buffer, size, code, codeSize))
    {
        return nullptr;
    }
    // A null file name marks a program built from memory: SourceFileName then returns null.
    return FinishVertexProgram(std::move(code), codeSize, nullptr, name, declaration, usage, software);
}

NiD3DPixelShader* NiD3DShaderProgramCreatorAsm::BuildPixelProgramFromFile(const char* file, const char* name,
                                                                          const char*, const char*)
{
    std::unique_ptr<std::uint8_t[]> code;
    std::uint32_t size = 0;
    if (!ProduceCodeFromFile(file, code, size))
    {
        return nullptr;
    }
    return FinishPixelProgram(std::move(code), size, file, name);
}

NiD3DPixelShader* NiD3DShaderProgramCreatorAsm::BuildPixelProgramFromMemory(const void* buffer, std::uint32_t size,
                                                                            const char* name, const char*, const char*)
{
    std::unique_ptr<std::uint8_t[]> code;
    std::uint32_t codeSize = 0;
    if (!ProduceCodeFromMemory(buffer, size, code, codeSize))
    {
        return nullptr;
    }
    return FinishPixelProgram(std::move(code), codeSize, nullptr, name);
}

// HLSL.

namespace
{
// Result of one compile. The code block frees itself, but the table is a raw COM reference and
// there is no destructor, so every path after a successful compile has to release it or pass it
// on.
struct CompiledHLSL
{
    std::unique_ptr<std::uint8_t[]> code;
    std::uint32_t size = 0;
    ID3DXConstantTable* table = nullptr;
};

// Compiles a file (`buffer` null) or a buffer; false with the reason reported.
bool CompileHLSL(const char* file, const void* buffer, std::uint32_t bufferSize, const char* entry, const char* target,
                 std::uint32_t flags, CompiledHLSL& out)
{
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    HRESULT result;
    std::string path;
    // The buffer alone selects the route: when it is set, `file` is ignored, and when it is null,
    // `bufferSize` is.
    if (!buffer)
    {
        if (!ResolveProgramFile(file, path))
        {
            return false;
        }
        result = D3DXCompileShaderFromFileA(path.c_str(), nullptr, nullptr, entry, target, flags, &code, &errors,
                                            &out.table);
    }
    else
    {
        result = D3DXCompileShader(static_cast<const char*>(buffer), bufferSize, nullptr, nullptr, entry, target, flags,
                                   &code, &errors, &out.table);
    }
    if (FAILED(result) || !code)
    {
        if (code)
        {
            code->Release();
        }
        // The table is released and set back to null on failure, so the caller can return at once
        // with nothing to clean up.
        if (out.table)
        {
            out.table->Release();
            out.table = nullptr;
        }
        const std::string text = ErrorText(errors);
        if (!buffer)
        {
            ShaderErrorReport(1, 0, "Failed to compile shader %s in file %s\nError: %s\n", entry, file, text.c_str());
        }
        else
        {
            ShaderErrorReport(1, 0, "Failed to assemble shader %s from memory\nError: %s\n", entry, text.c_str());
        }
        return false;
    }
    if (errors)
    {
        errors->Release();
    }
    out.code = TakeBuffer(code, out.size);
    return true;
}

// Null and empty entry names both become "main", so the compiler and the stored entry point see
// the same usable name.
const char* EntryOrMain(const char* entry)
{
    return entry && *entry ? entry : "main";
}

// Hands the compiled table to the program rather than just dropping it. The program takes its own
// reference first, then the compile's reference goes: the count runs 1, 2, 1.
template <class Program> void ReleaseTable(CompiledHLSL& compiled, Program* program)
{
    program->StoreConstantTable(compiled.table);
    if (compiled.table)
    {
        compiled.table->Release();
        compiled.table = nullptr;
    }
}
} // namespace

// Shared by the file and memory builds: compile, store the byte code, create the device shader,
// then store the HLSL details. Returns an unreferenced program, or null with nothing left
// allocated.
NiD3DVertexShader* NiD3DShaderProgramCreatorHLSL::BuildVertex(const char* file, const void* buffer, std::uint32_t size,
                                                              const char* name, const char* entry, const char* target,
                                                              std::uint32_t usage, bool software)
{
    if (buffer == nullptr && file == nullptr)
    {
        ShaderErrorReport(1, 0, "Invalid shader file name\n");
        return nullptr;
    }
    entry = EntryOrMain(entry);
    if (!target || !*target)
    {
        // Without a target, D3DX is asked for the highest vertex profile the bound device
        // supports, so the same source may compile to different profiles on different machines.
        target = D3DXGetVertexShaderProfile(BoundDevice());
    }
    CompiledHLSL compiled;
    if (!CompileHLSL(file, buffer, size, entry, target, CompileFlags(), compiled))
    {
        return nullptr;
    }
    auto* program = new NiD3DHLSLVertexShader;
    program->StoreProgramName(name);
    // The file name is kept only if the code came from that file; a buffer build stores none.
    program->StoreSourceFileName(buffer ? nullptr : file);
    program->StoreByteCode(compiled.size, std::move(compiled.code));
    program->StoreOwningCreator(this);
    if (!GiveVertexShader(program, name))
    {
        // The table has not been given to the program yet, so deleting the program would not
        // release it.
        if (compiled.table)
        {
            compiled.table->Release();
        }
        delete program;
        return nullptr;
    }
    program->StoreUsageWord(usage);
    program->StoreSoftwareProcessingFlag(software);
    // The resolved values are stored, not the arguments as passed: a null entry is kept as "main"
    // and an empty target as the profile that was chosen.
    program->StoreEntryPoint(entry);
    program->StoreShaderTarget(target);
    ReleaseTable(compiled, program);
    return program;
}

// Same sequence as BuildVertex with the pixel profile and pixel shader calls; there is no usage
// word or software flag to store.
NiD3DPixelShader* NiD3DShaderProgramCreatorHLSL::BuildPixel(const char* file, const void* buffer, std::uint32_t size,
                                                            const char* name, const char* entry, const char* target)
{
    if (buffer == nullptr && file == nullptr)
    {
        ShaderErrorReport(1, 0, "Invalid shader file name\n");
        return nullptr;
    }
    entry = EntryOrMain(entry);
    if (!target || !*target)
    {
        target = D3DXGetPixelShaderProfile(BoundDevice());
    }
    CompiledHLSL compiled;
    if (!CompileHLSL(file, buffer, size, entry, target, CompileFlags(), compiled))
    {
        return nullptr;
    }
    auto* program = new NiD3DHLSLPixelShader;
    program->StoreProgramName(name);
    program->StoreSourceFileName(buffer ? nullptr : file);
    program->StoreByteCode(compiled.size, std::move(compiled.code));
    program->StoreOwningCreator(this);
    if (!GivePixelShader(program, name))
    {
        // As in BuildVertex, the compile's table reference is still held locally at this point and
        // has to go before returning.
        if (compiled.table)
        {
            compiled.table->Release();
        }
        delete program;
        return nullptr;
    }
    program->StoreEntryPoint(entry);
    program->StoreShaderTarget(target);
    ReleaseTable(compiled, program);
    return program;
}

NiD3DVertexShader* NiD3DShaderProgramCreatorHLSL::BuildVertexProgramFromFile(const char* file, const char* name,
                                                                             const char* entry, const char* target,
                                                                             IDirect3DVertexDeclaration9*,
                                                                             std::uint32_t usage, bool software)
{
    // A null name becomes empty so that it takes the file route, where ResolveProgramFile reports
    // it as invalid. The declaration argument is ignored, so the program's declaration handle
    // stays null.
    return BuildVertex(file ? file : "", nullptr, 0, name, entry, target, usage, software);
}

NiD3DVertexShader* NiD3DShaderProgramCreatorHLSL::BuildVertexProgramFromMemory(const void* buffer, std::uint32_t size,
                                                                               const char* name, const char* entry,
                                                                               const char* target,
                                                                               IDirect3DVertexDeclaration9*,
                                                                               std::uint32_t usage, bool software)
{
    // Checked before BuildVertex, because a null buffer there means "compile from file", and a
    // size of 0 is not tested further down.
    if (!buffer || size == 0)
    {
        ShaderErrorReport(1, 0, "Invalid shader buffer\n");
        return nullptr;
    }
    return BuildVertex(nullptr, buffer, size, name, entry, target, usage, software);
}

NiD3DPixelShader* NiD3DShaderProgramCreatorHLSL::BuildPixelProgramFromFile(const char* file, const char* name,
                                                                           const char* entry, const char* target)
{
    // Null is turned into an empty name here too, leaving the refusal and its message to
    // ResolveProgramFile.
    return BuildPixel(file ? file : "", nullptr, 0, name, entry, target);
}

NiD3DPixelShader* NiD3DShaderProgramCreatorHLSL::BuildPixelProgramFromMemory(const void* buffer, std::uint32_t size,
                                                                             const char* name, const char* entry,
                                                                             const char* target)
{
    if (!buffer || size == 0)
    {
        ShaderErrorReport(1, 0, "Invalid shader buffer\n");
        return nullptr;
    }
    return BuildPixel(nullptr, buffer, size, name, entry, target);
}

// Adds the constant table to the base rebuild, which runs first and also rejects a null program or
// missing byte code, so the code pointer can be used below.
bool NiD3DShaderProgramCreatorHLSL::RebuildVertexProgram(NiD3DVertexShader* program)
{
    if (!NiD3DShaderProgramCreator::RebuildVertexProgram(program))
    {
        return false;
    }
    ID3DXConstantTable* table = nullptr;
    // The table is read back from the byte code itself, so no recompile is needed. Code without a
    // readable table still counts as rebuilt, and the program's table is then left unchanged.
    if (SUCCEEDED(D3DXGetShaderConstantTable(static_cast<const DWORD*>(program->ByteCode()), &table)) && table)
    {
        // The cast is unchecked: only programs made by an HLSL creator may be passed in, since any
        // other vertex program has no constant table to store into.
        static_cast<NiD3DHLSLVertexShader*>(program)->StoreConstantTable(table);
        table->Release();
    }
    return true;
}

// Pixel counterpart of the rebuild above: the shader decides the result, the table is optional,
// and the program must really be a NiD3DHLSLPixelShader.
bool NiD3DShaderProgramCreatorHLSL::RebuildPixelProgram(NiD3DPixelShader* program)
{
    if (!NiD3DShaderProgramCreator::RebuildPixelProgram(program))
    {
        return false;
    }
    ID3DXConstantTable* table = nullptr;
    if (SUCCEEDED(D3DXGetShaderConstantTable(static_cast<const DWORD*>(program->ByteCode()), &table)) && table)
    {
        static_cast<NiD3DHLSLPixelShader*>(program)->StoreConstantTable(table);
        // StoreConstantTable took its own reference, so the one from D3DXGetShaderConstantTable is
        // dropped; otherwise each rebuild would leak a table.
        table->Release();
    }
    return true;
}
