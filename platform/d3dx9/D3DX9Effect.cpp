// The effect creation calls.
#include "platform/d3dx9/D3DX9Effect.h"

#include "platform/d3dx9/Effect.h"
#include "platform/d3dx9/EffectCompiler.h"
#include "platform/win32/PathResolver.h"
#include "platform/win32/TextEncoding.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>

namespace
{
// Hands a message to the caller as a new buffer, which the caller must release. A null `errors`
// means that the caller wants no message.
void SetErrors(const std::string& text, ID3DXBuffer** errors)
{
    if (!errors)
    {
        return;
    }
    *errors = nullptr;
    // No message, no buffer: callers release only what they are handed.
    if (text.empty())
    {
        return;
    }
    // The extra byte carries the terminating null, so a 20-character message takes 21 bytes and
    // can be read as a C string.
    if (SUCCEEDED(D3DXCreateBuffer(static_cast<DWORD>(text.size() + 1), errors)))
    {
        std::memcpy((*errors)->GetBufferPointer(), text.c_str(), text.size() + 1);
    }
}

// Reads a whole effect file; on false, `error` holds the reason. `hostPath` comes back too,
// because the callers take the source folder from it.
bool ReadEffectFile(const char* path, std::string& text, std::string& hostPath, std::string& error)
{
    if (!path || !*path)
    {
        error = "no effect file name";
        return false;
    }
    hostPath = win32::ResolvePath(win32::Cp1252ToWide(path));
    // Binary mode keeps the bytes as they are in the file, with no line-end translation.
    std::ifstream in(hostPath, std::ios::binary);
    if (!in)
    {
        error = std::string(path) + ": cannot open the effect file";
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Shared by the creation calls. `device` may be null, as the effect compiler passes it. On failure
// `*effect` is left as it was, so callers start from a null pointer.
HRESULT CreateEffect(IDirect3DDevice9* device, const std::string& source, const std::string& folder,
                     const std::string& name, const D3DXMACRO* defines, d3dx9::Effect** effect, ID3DXBuffer** errors)
{
    d3dx9::EffectData data;
    std::string text;
    if (!d3dx9::BuildEffect(source, folder, name, defines, device, data, text))
    {
        std::fprintf(stderr, "d3dx9: effect %s failed to compile:\n%s", name.c_str(), text.c_str());
        SetErrors(text, errors);
        return E_FAIL;
    }
    *effect = new (std::nothrow) d3dx9::Effect(device, std::move(data));
    // The nothrow form of new gives null instead of throwing, so a failed allocation becomes a
    // result code.
    if (!*effect)
    {
        return E_OUTOFMEMORY;
    }
    SetErrors("", errors);
    return D3D_OK;
}
} // namespace

// The include handler, flags and pool are accepted but not used. With no file to take a folder
// from, the current directory serves as the source folder and "memory" as the name in messages.
HRESULT D3DXCreateEffect(IDirect3DDevice9* device, const void* data, UINT length, const D3DXMACRO* defines,
                         ID3DXInclude* /*include*/, DWORD /*flags*/, ID3DXEffectPool* /*pool*/, ID3DXEffect** effect,
                         ID3DXBuffer** errors)
{
    if (!device || !data || length == 0 || !effect)
    {
        SetErrors("invalid arguments", errors);
        return D3DERR_INVALIDCALL;
    }
    *effect = nullptr;
    const char* text = static_cast<const char*>(data);
    // A separate pointer of the concrete type is needed because Effect** does not convert to
    // ID3DXEffect**; the assignment after the call does the conversion.
    d3dx9::Effect* created = nullptr;
    // The text ends at the first null or at `length`, whichever comes first: 100 bytes with a null
    // at offset 80 give 80 characters, and data without a terminator is not read past its end.
    const HRESULT hr = CreateEffect(device, std::string(text, strnlen(text, length)),
                                    std::filesystem::current_path().string(), "memory", defines, &created, errors);
    *effect = created;
    return hr;
}

HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, const char* path, const D3DXMACRO* defines,
                                  ID3DXInclude* /*include*/, DWORD /*flags*/, ID3DXEffectPool* /*pool*/,
                                  ID3DXEffect** effect, ID3DXBuffer** errors)
{
    if (!device || !effect)
    {
        SetErrors("invalid arguments", errors);
        return D3DERR_INVALIDCALL;
    }
    *effect = nullptr;
    std::string text;
    std::string hostPath;
    std::string error;
    // An unreadable file answers D3DERR_INVALIDCALL, whereas source that does not compile answers
    // E_FAIL from CreateEffect.
    if (!ReadEffectFile(path, text, hostPath, error))
    {
        SetErrors(error, errors);
        return D3DERR_INVALIDCALL;
    }
    d3dx9::Effect* created = nullptr;
    // `path` cannot be null here, since ReadEffectFile refuses that; the conversion to std::string
    // relies on it.
    const HRESULT hr = CreateEffect(device, text, std::filesystem::path(hostPath).parent_path().string(), path, defines,
                                    &created, errors);
    *effect = created;
    return hr;
}

HRESULT D3DXCreateEffectCompilerFromFileA(const char* path, const D3DXMACRO* defines, ID3DXInclude* /*include*/,
                                          DWORD /*flags*/, ID3DXEffectCompiler** compiler, ID3DXBuffer** errors)
{
    if (!compiler)
    {
        SetErrors("invalid arguments", errors);
        return D3DERR_INVALIDCALL;
    }
    *compiler = nullptr;
    std::string text;
    std::string hostPath;
    std::string error;
    if (!ReadEffectFile(path, text, hostPath, error))
    {
        SetErrors(error, errors);
        return D3DERR_INVALIDCALL;
    }
    d3dx9::Effect* effect = nullptr;
    // Compiled with no device, as this entry point is given none.
    const HRESULT hr = CreateEffect(nullptr, text, std::filesystem::path(hostPath).parent_path().string(), path,
                                    defines, &effect, errors);
    if (FAILED(hr))
    {
        return hr;
    }
    *compiler = d3dx9::CreateEffectCompiler(effect, text);
    if (!*compiler)
    {
        // No compiler object exists to take over the effect, so its reference is dropped here to
        // avoid a leak.
        effect->Release();
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}
