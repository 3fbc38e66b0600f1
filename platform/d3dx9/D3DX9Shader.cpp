/*
 * Turns shader source into byte code and answers questions about finished byte code. The HLSL
 * entry points load or wrap the source and pass it to Compile, which preprocesses, parses and
 * generates tokens; the assembly entry points go through Assemble and MojoShader instead. Both
 * paths deliver code and error text as ID3DXBuffer objects and resolve includes against a folder
 * chosen by the entry point. The query functions work on the token stream alone, so they also
 * accept byte code that was not built here. No state is kept between calls.
 */
#include "platform/d3dx9/D3DX9Shader.h"

#include "platform/d3dx9/ConstantTable.h"
#include "platform/d3dx9/EffectParser.h"
#include "platform/d3dx9/HlslCompiler.h"
#include "platform/win32/PathResolver.h"
#include "platform/win32/TextEncoding.h"

#include <mojoshader.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
// Copies the terminating zero too, so callers can read the buffer pointer as a C string. The
// callers here ignore the result: losing the message must not replace the error they are about to
// return.
HRESULT MakeTextBuffer(const std::string& text, ID3DXBuffer** buffer)
{
    // The error output is optional, so a null pointer counts as success.
    if (!buffer)
    {
        return S_OK;
    }
    *buffer = nullptr;
    if (FAILED(D3DXCreateBuffer(static_cast<DWORD>(text.size() + 1), buffer)))
    {
        return E_OUTOFMEMORY;
    }
    std::memcpy((*buffer)->GetBufferPointer(), text.c_str(), text.size() + 1);
    return S_OK;
}

// Copies exactly `bytes` bytes with no terminator, since the buffer size is the size of the byte
// code. Because it is a copy, the source may be freed afterwards, which Assemble relies on.
HRESULT MakeCodeBuffer(const void* data, std::size_t bytes, ID3DXBuffer** buffer)
{
    if (FAILED(D3DXCreateBuffer(static_cast<DWORD>(bytes), buffer)))
    {
        return E_OUTOFMEMORY;
    }
    std::memcpy((*buffer)->GetBufferPointer(), data, bytes);
    return S_OK;
}

// The macro array has no count: an entry with a null Name ends it, and a null array gives no
// defines. A macro with a null Definition is defined as empty text.
d3dx9::Defines ToDefines(const D3DXMACRO* macros)
{
    d3dx9::Defines defines;
    for (; macros && macros->Name; ++macros)
    {
        defines.emplace_back(macros->Name, macros->Definition ? macros->Definition : "");
    }
    return defines;
}

// Besides the text, this hands back the resolved path, because the callers need its parent folder
// for includes. `hostPath` is already set when opening fails; `text` is only written on success.
bool ReadHostFile(const char* programPath, std::string& text, std::string& hostPath)
{
    if (!programPath || !*programPath)
    {
        return false;
    }
    hostPath = win32::ResolvePath(win32::Cp1252ToWide(programPath));
    // Binary mode keeps the bytes as they are in the file, with no line-ending translation.
    std::ifstream in(hostPath, std::ios::binary);
    if (!in)
    {
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Shared core of both HLSL entry points. `includeFolder` is where includes are looked up, and
// `name` is put in front of the error text to say which source failed.
HRESULT Compile(const std::string& source, const std::string& includeFolder, const std::string& name,
                const D3DXMACRO* defines, const char* entry, const char* profile, ID3DXBuffer** shader,
                ID3DXBuffer** errors, ID3DXConstantTable** constantTable)
{
    // The outputs are cleared before the arguments are checked, so a failed compile does not leave
    // an old pointer that the caller might release.
    if (shader)
    {
        *shader = nullptr;
    }
    if (constantTable)
    {
        *constantTable = nullptr;
    }
    if (!entry || !profile || !shader)
    {
        MakeTextBuffer("missing entry point, profile or output", errors);
        return D3DERR_INVALIDCALL;
    }
    std::string preprocessed;
    std::string error;
    d3dx9::EffectSource effect;
    std::vector<DWORD> tokens;
    // The stages run in order and stop at the first failure, so `error` holds the message of the
    // stage that failed. Parsing needs the preprocessed text, and code generation needs both the
    // parsed effect and that text.
    if (!d3dx9::PreprocessHlsl(source, ToDefines(defines), includeFolder, preprocessed, error) ||
        !d3dx9::ParseEffect(preprocessed, effect, error) ||
        !d3dx9::CompileEntryPoint(effect, preprocessed, entry, profile, tokens, error))
    {
        MakeTextBuffer(name + error, errors);
        return E_FAIL;
    }
    // Each token is a 4-byte DWORD, so 50 tokens make a buffer of 200 bytes.
    if (FAILED(MakeCodeBuffer(tokens.data(), tokens.size() * 4, shader)))
    {
        return E_OUTOFMEMORY;
    }
    // Success leaves no error buffer, so callers can test `errors` for null.
    if (errors)
    {
        *errors = nullptr;
    }
    // The table is read back from the byte code just produced, and the result of that step becomes
    // the result of the whole call. At that point `shader` already holds the code.
    if (constantTable)
    {
        return D3DXGetShaderConstantTable(static_cast<const DWORD*>((*shader)->GetBufferPointer()), constantTable);
    }
    return D3D_OK;
}

// Carries the include folder through MojoShader's untyped callback pointer to IncludeOpen.
struct IncludeContext
{
    std::string folder;
};

// MojoShader calls this for each #include. It returns 1 with a block that IncludeClose later
// frees, or 0 when the file cannot be opened or memory runs out.
int IncludeOpen(MOJOSHADER_includeType, const char* filename, const char*, const char** outData, unsigned int* outBytes,
                MOJOSHADER_malloc m, MOJOSHADER_free, void* d)
{
    const auto* context = static_cast<const IncludeContext*>(d);
    std::string name = filename;
    for (char& c : name)
    {
        // Backslashes are only separators on Windows, so they become forward slashes, which work
        // on other hosts too: "inc\a.h" is opened as "inc/a.h".
        c = c == '\\' ? '/' : c;
    }
    std::ifstream in(std::filesystem::path(context->folder) / name, std::ios::binary);
    if (!in)
    {
        return 0;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The extra byte keeps the request above zero for an empty file. It is not counted in
    // `outBytes`. The block must come from MojoShader's allocator because IncludeClose gives it
    // back through the matching free.
    char* data = static_cast<char*>(m(static_cast<int>(text.size() + 1), nullptr));
    if (!data)
    {
        return 0;
    }
    std::memcpy(data, text.data(), text.size());
    *outData = data;
    *outBytes = static_cast<unsigned int>(text.size());
    return 1;
}

void IncludeClose(const char* data, MOJOSHADER_malloc, MOJOSHADER_free f, void*)
{
    f(const_cast<char*>(data), nullptr);
}

// Shared core of both assembly entry points. Whatever happens, the MojoShader result is copied
// into D3DX buffers first and freed last.
HRESULT Assemble(const std::string& source, const std::string& folder, const D3DXMACRO* defines, ID3DXBuffer** shader,
                 ID3DXBuffer** errors)
{
    if (!shader)
    {
        return D3DERR_INVALIDCALL;
    }
    *shader = nullptr;
    std::vector<MOJOSHADER_preprocessorDefine> mojoDefines;
    for (; defines && defines->Name; ++defines)
    {
        // Only pointers are stored, so the caller's macro strings have to stay alive until
        // MOJOSHADER_assemble returns.
        mojoDefines.push_back({defines->Name, defines->Definition ? defines->Definition : ""});
    }
    // Lives on the stack; that is enough because the include callbacks run only during the
    // assemble call.
    IncludeContext context{folder};
    const MOJOSHADER_parseData* result = MOJOSHADER_assemble(
        "shader", source.data(), static_cast<unsigned int>(source.size()), nullptr, 0, nullptr, 0, mojoDefines.data(),
        static_cast<unsigned int>(mojoDefines.size()), IncludeOpen, IncludeClose, nullptr, nullptr, &context);
    if (!result)
    {
        MakeTextBuffer("out of memory", errors);
        return E_OUTOFMEMORY;
    }
    HRESULT hr = D3D_OK;
    if (result->error_count > 0)
    {
        // All reported errors are joined, one per line, in the form "(position): error: text".
        std::string text;
        for (int i = 0; i < result->error_count; ++i)
        {
            text += "(" + std::to_string(result->errors[i].error_position) +
                    "): error: " + std::string(result->errors[i].error ? result->errors[i].error : "?") + "\n";
        }
        MakeTextBuffer(text, errors);
        hr = E_FAIL;
    }
    else
    {
        hr = MakeCodeBuffer(result->output, static_cast<std::size_t>(result->output_len), shader);
        if (errors)
        {
            *errors = nullptr;
        }
    }
    // The output and the error strings belong to `result`, so it can only be freed after both have
    // been copied.
    MOJOSHADER_freeParseData(result);
    return hr;
}
} // namespace

// The include and flags arguments are not read. With no file to start from, includes resolve
// against the current working folder and errors are prefixed with "memory".
HRESULT D3DXCompileShader(const char* source, UINT length, const D3DXMACRO* defines, ID3DXInclude* /*include*/,
                          const char* entry, const char* profile, DWORD /*flags*/, ID3DXBuffer** shader,
                          ID3DXBuffer** errors, ID3DXConstantTable** constantTable)
{
    if (!source || length == 0)
    {
        MakeTextBuffer("empty shader source", errors);
        return D3DERR_INVALIDCALL;
    }
    // strnlen stops at the first zero byte, so a `length` that counts the terminator does not put
    // a zero into the source.
    return Compile(std::string(source, strnlen(source, length)), std::filesystem::current_path().string(), "memory",
                   defines, entry, profile, shader, errors, constantTable);
}

// Includes resolve against the folder of the resolved path, not the working folder, and error text
// starts with that path.
HRESULT D3DXCompileShaderFromFileA(const char* path, const D3DXMACRO* defines, ID3DXInclude* /*include*/,
                                   const char* entry, const char* profile, DWORD /*flags*/, ID3DXBuffer** shader,
                                   ID3DXBuffer** errors, ID3DXConstantTable** constantTable)
{
    std::string text;
    std::string hostPath;
    if (!ReadHostFile(path, text, hostPath))
    {
        MakeTextBuffer(std::string("cannot open shader file ") + (path ? path : "(null)"), errors);
        return D3DERR_INVALIDCALL;
    }
    return Compile(text, std::filesystem::path(hostPath).parent_path().string(), hostPath, defines, entry, profile,
                   shader, errors, constantTable);
}

HRESULT D3DXAssembleShader(const char* source, UINT length, const D3DXMACRO* defines, ID3DXInclude* /*include*/,
                           DWORD /*flags*/, ID3DXBuffer** shader, ID3DXBuffer** errors)
{
    if (!source || length == 0)
    {
        MakeTextBuffer("empty shader source", errors);
        return D3DERR_INVALIDCALL;
    }
    return Assemble(std::string(source, strnlen(source, length)), std::filesystem::current_path().string(), defines,
                    shader, errors);
}

HRESULT D3DXAssembleShaderFromFileA(const char* path, const D3DXMACRO* defines, ID3DXInclude* /*include*/,
                                    DWORD /*flags*/, ID3DXBuffer** shader, ID3DXBuffer** errors)
{
    std::string text;
    std::string hostPath;
    if (!ReadHostFile(path, text, hostPath))
    {
        MakeTextBuffer(std::string("cannot open shader file ") + (path ? path : "(null)"), errors);
        return D3DERR_INVALIDCALL;
    }
    return Assemble(text, std::filesystem::path(hostPath).parent_path().string(), defines, shader, errors);
}

// Finds the CTAB comment block inside the token stream and builds a table object from it. Byte
// code without that block gives D3DXERR_INVALIDDATA.
HRESULT D3DXGetShaderConstantTable(const DWORD* function, ID3DXConstantTable** table)
{
    if (!function || !table)
    {
        return D3DERR_INVALIDCALL;
    }
    *table = nullptr;
    const std::size_t count = gpucodec::ShaderTokenCount(function);
    std::vector<std::uint8_t> raw;
    if (count == 0 || !gpucodec::FindCommentBlock(function, count, MakeFourCC('C', 'T', 'A', 'B'), raw))
    {
        return D3DXERR_INVALIDDATA;
    }
    std::vector<gpucodec::ShaderConstant> constants;
    std::string target;
    if (!gpucodec::ParseConstantTable(raw.data(), raw.size(), constants, target))
    {
        return D3DXERR_INVALIDDATA;
    }
    if (target.empty())
    {
        // The high word of the version token tells the shader kinds apart: 0xFFFF0300 is a pixel
        // shader and 0xFFFE0300 a vertex shader. This fallback looks only at that word, so it
        // names a 3.0 profile whatever the version digits say.
        target = (function[0] & 0xFFFF0000u) == 0xFFFF0000u ? "ps_3_0" : "vs_3_0";
    }
    *table = d3dx9::CreateConstantTable(constants, target, raw);
    return *table ? D3D_OK : E_OUTOFMEMORY;
}

DWORD D3DXGetShaderVersion(const DWORD* function)
{
    return function ? function[0] : 0;
}

UINT D3DXGetShaderSize(const DWORD* function)
{
    return static_cast<UINT>(gpucodec::ShaderTokenCount(function) * 4);
}

// Callers can pass null `semantics` to learn the count, then call again with an array of that
// size. `count` is written but not read as a capacity, so the array must have room for every
// input.
HRESULT D3DXGetShaderInputSemantics(const DWORD* function, D3DXSEMANTIC* semantics, UINT* count)
{
    if (!function)
    {
        return D3DERR_INVALIDCALL;
    }
    const std::size_t tokens = gpucodec::ShaderTokenCount(function);
    if (tokens == 0)
    {
        return D3DXERR_INVALIDDATA;
    }
    std::vector<D3DXSEMANTIC> found;
    gpucodec::ShaderProgram program;
    // The project's own program format is tried first; when that parse fails, the tokens are
    // handed to MojoShader.
    if (gpucodec::ParseProgram(function, tokens, program))
    {
        for (const gpucodec::ShaderInput& input : program.inputs)
        {
            found.push_back({input.usage, input.usageIndex});
        }
    }
    else
    {
        // Real DX9 byte code: its declarations through MojoShader.
        const MOJOSHADER_parseData* parsed =
            MOJOSHADER_parse(MOJOSHADER_PROFILE_BYTECODE, nullptr, reinterpret_cast<const unsigned char*>(function),
                             static_cast<unsigned int>(tokens * 4), nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr);
        if (!parsed || parsed->error_count > 0)
        {
            MOJOSHADER_freeParseData(parsed);
            return D3DXERR_INVALIDDATA;
        }
        for (int i = 0; i < parsed->attribute_count; ++i)
        {
            found.push_back(
                {static_cast<UINT>(parsed->attributes[i].usage), static_cast<UINT>(parsed->attributes[i].index)});
        }
        MOJOSHADER_freeParseData(parsed);
    }
    if (semantics)
    {
        std::copy(found.begin(), found.end(), semantics);
    }
    if (count)
    {
        *count = static_cast<UINT>(found.size());
    }
    return D3D_OK;
}

// The caps version holds the major number in bits 8 to 15, so 0xFFFE0200 gives major 2 and
// "vs_2_0". Major 0, a device without vertex shaders, gives null.
const char* D3DXGetVertexShaderProfile(IDirect3DDevice9* device)
{
    D3DCAPS9 caps{};
    if (!device || FAILED(device->GetDeviceCaps(&caps)))
    {
        return nullptr;
    }
    const DWORD major = (caps.VertexShaderVersion >> 8) & 0xFF;
    return major >= 3 ? "vs_3_0" : major == 2 ? "vs_2_0" : major == 1 ? "vs_1_1" : nullptr;
}

const char* D3DXGetPixelShaderProfile(IDirect3DDevice9* device)
{
    D3DCAPS9 caps{};
    if (!device || FAILED(device->GetDeviceCaps(&caps)))
    {
        return nullptr;
    }
    const DWORD major = (caps.PixelShaderVersion >> 8) & 0xFF;
    // The minor number matters only for major 1: 0xFFFF0104 gives "ps_1_4", while 0xFFFF0103 drops
    // to "ps_1_1".
    const DWORD minor = caps.PixelShaderVersion & 0xFF;
    if (major >= 3)
    {
        return "ps_3_0";
    }
    if (major == 2)
    {
        return "ps_2_0";
    }
    return major == 1 ? (minor >= 4 ? "ps_1_4" : "ps_1_1") : nullptr;
}
