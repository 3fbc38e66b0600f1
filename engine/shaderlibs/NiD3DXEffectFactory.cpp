/*
 * Compiles effect files through D3DX and caches the results by name for the whole process.
 * ObtainFile is the main route: it looks in the cache, and on a miss CompileFile checks the
 * extension, LocateEffectFile finds the file and D3DX builds it, with the bound device if there is
 * one. Device, renderer, directory and compile flags live in one shared state outside the factory
 * object. UseRenderer drops the compiled effects when the device changes, and ObtainFile later
 * recompiles them on demand. ShutDownFactory destroys the factory before it releases the device.
 */
#include "engine/shaderlibs/NiD3DXEffectFactory.h"

#include "engine/main/core/NiFile.h"
#include "engine/main/render/NiShaderFactory.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/shaders/ShaderUtilities.h"
#include "engine/shaderlibs/NiD3DXEffectFile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>
#include <vector>

namespace
{
// What the factory binds process-wide; it outlives the factory object so that a shutdown can
// release the device after the cache is gone.
struct EffectFactoryState
{
    std::unique_ptr<NiD3DXEffectFactory> m_kFactory;
    NiD3DRendererServices* m_pkRenderer = nullptr;
    // Counted: one reference is held for as long as the device is bound.
    IDirect3DDevice9* m_pkDevice = nullptr;
    std::string m_kEffectDirectory;
    DWORD m_uiExtraFlags = 0;
};

// A function-local static, so the state is constructed on first use and does not depend on the
// initialization order of other files.
EffectFactoryState& State()
{
    static EffectFactoryState state;
    return state;
}

// Includes the terminating null, so the longest path that fits has 259 characters.
constexpr std::size_t MaxPath = 260;

bool IsEffectExtension(const char* extension)
{
    return strcasecmp(extension, ".fx") == 0 || strcasecmp(extension, ".fxo") == 0;
}

// Precompiled effects are the external compiler's output, which this platform cannot read.
bool IsPrecompiledExtension(const char* extension)
{
    return strcasecmp(extension, ".fxo") == 0;
}

std::string BufferText(ID3DXBuffer* buffer)
{
    if (!buffer || !buffer->GetBufferPointer())
    {
        return std::string();
    }
    const char* text = static_cast<const char*>(buffer->GetBufferPointer());
    // The length is bounded by the buffer size, so a message without a terminator is not read past
    // its end.
    return std::string(text, strnlen(text, buffer->GetBufferSize()));
}

// The cached files, so that a call on one of them may change the cache without upsetting the walk.
std::vector<NiD3DXEffectFile*> CachedFiles(const std::map<std::string, NiD3DXEffectFile*>& files)
{
    std::vector<NiD3DXEffectFile*> list;
    list.reserve(files.size());
    for (const auto& entry : files)
    {
        list.push_back(entry.second);
    }
    return list;
}
} // namespace

// Creates the factory when there is none, including after ShutDownFactory, and then with an empty
// cache. Existing() never creates one.
NiD3DXEffectFactory* NiD3DXEffectFactory::Instance()
{
    EffectFactoryState& state = State();
    if (!state.m_kFactory)
    {
        state.m_kFactory.reset(new NiD3DXEffectFactory);
    }
    return state.m_kFactory.get();
}

NiD3DXEffectFactory* NiD3DXEffectFactory::Existing()
{
    return State().m_kFactory.get();
}

// The cache holds plain pointers: each file is told to drop its effect, but no file object is
// deleted here.
NiD3DXEffectFactory::~NiD3DXEffectFactory()
{
    for (NiD3DXEffectFile* file : CachedFiles(m_kFiles))
    {
        file->DropEffect();
    }
    m_kFiles.clear();
}

NiD3DXEffectFile* NiD3DXEffectFactory::LookUpFile(const char* name) const
{
    if (!name)
    {
        return nullptr;
    }
    // The match is exact, so names that differ in case or in directory are separate entries.
    const auto found = m_kFiles.find(name);
    return found == m_kFiles.end() ? nullptr : found->second;
}

void NiD3DXEffectFactory::CacheFile(NiD3DXEffectFile* file)
{
    if (!file || file->GetName().empty())
    {
        return;
    }
    // A file already cached under the same name is replaced in the map.
    m_kFiles[file->GetName()] = file;
}

void NiD3DXEffectFactory::UncacheFile(const char* name)
{
    if (name)
    {
        m_kFiles.erase(name);
    }
}

NiD3DXEffectFile* NiD3DXEffectFactory::ObtainFile(const char* name)
{
    NiD3DXEffectFactory* factory = Instance();
    if (!name || !*name)
    {
        return nullptr;
    }
    if (NiD3DXEffectFile* cached = factory->LookUpFile(name))
    {
        // Without a renderer there is nothing to compile for, so a cached file is returned even
        // when it holds no live effect.
        if (cached->HoldsLiveEffect() || !State().m_pkRenderer)
        {
            return cached;
        }
        // Compiled for no device or for one that is gone: compile again for the bound one.
        NiD3DXEffectFile* file = cached;
        // Compiling into the cached object keeps pointers that others hold to it current. A
        // compiler error sets only this local pointer to null; the cache entry stays, and a later
        // call tries again.
        CompileFile(name, file);
        return file;
    }
    NiD3DXEffectFile* file = nullptr;
    if (!CompileFile(name, file))
    {
        return nullptr;
    }
    if (!file->HoldsLiveEffect())
    {
        // The compiler served the description; a device compiles the effect again when bound.
        file->DropEffect();
    }
    factory->CacheFile(file);
    return file;
}

// The file argument works both ways: a null pointer gets a new object on success, while an
// existing object takes over the new effect in place.
bool NiD3DXEffectFactory::CompileFile(const char* name, NiD3DXEffectFile*& file)
{
    if (!name || !*name)
    {
        ShaderErrorReport(1, 0, "Missing D3D Effect file name\n");
        return false;
    }
    char extension[256];
    GetPathExtension(name, extension, sizeof(extension));
    if (!IsEffectExtension(extension))
    {
        file = nullptr;
        ShaderErrorReport(1, 0, "Invalid D3D Effect file %s\n", name);
        return false;
    }
    char path[MaxPath] = {};
    if (!LocateEffectFile(name, path, sizeof(path)))
    {
        ShaderErrorReport(1, 0, "Failed to find D3D Effect file %s\n", name);
        return false;
    }
    ID3DXBaseEffect* effect = nullptr;
    std::string errorText;
    if (IsPrecompiledExtension(extension))
    {
        errorText = "precompiled effect files cannot be read on this platform";
    }
    else
    {
        ID3DXBuffer* errors = nullptr;
        HRESULT hr = E_FAIL;
        // With a device D3DX builds a usable effect; without one it builds only an effect
        // compiler, which can still describe the file. Both interfaces derive from
        // ID3DXBaseEffect, so the code below treats them alike.
        if (IDirect3DDevice9* device = State().m_pkDevice)
        {
            ID3DXEffect* created = nullptr;
            hr = D3DXCreateEffectFromFileA(device, path, nullptr, nullptr, GetCompileFlags(), nullptr, &created,
                                           &errors);
            effect = created;
        }
        else
        {
            ID3DXEffectCompiler* created = nullptr;
            hr = D3DXCreateEffectCompilerFromFileA(path, nullptr, nullptr, GetCompileFlags(), &created, &errors);
            effect = created;
        }
        if (FAILED(hr) || !effect)
        {
            // Copied now because the buffer is released below, before the text is reported.
            errorText = BufferText(errors);
            if (effect)
            {
                effect->Release();
                effect = nullptr;
            }
        }
        // On success the buffer holds only warnings, which go unread.
        if (errors)
        {
            errors->Release();
        }
    }
    if (!effect)
    {
        ShaderErrorReport(1, 0, "Failed to compile D3D Effect using Temp Device:\n %s\n", errorText.c_str());
        file = nullptr;
        return false;
    }
    if (!file)
    {
        file = new NiD3DXEffectFile(name);
    }
    // The creation reference goes to the file and is not released here. The device is null when
    // only the effect compiler was used.
    file->AdoptEffect(effect, State().m_pkDevice);
    return true;
}

void NiD3DXEffectFactory::UseRenderer(NiD3DRendererServices* renderer)
{
    EffectFactoryState& state = State();
    if (renderer == state.m_pkRenderer)
    {
        return;
    }
    IDirect3DDevice9* device = renderer ? renderer->GetD3DDevice() : nullptr;
    // Another renderer on the same device leaves the compiled effects valid, so only the renderer
    // pointer changes.
    if (device == state.m_pkDevice)
    {
        state.m_pkRenderer = renderer;
        return;
    }
    // This is the factory's own reference, given back when another device is bound or at
    // ShutDownFactory.
    if (device)
    {
        device->AddRef();
    }
    if (state.m_pkDevice)
    {
        state.m_pkDevice->Release();
    }
    state.m_pkDevice = device;
    // Effects belong to the device that made them.
    DropAllEffects();
    state.m_pkRenderer = renderer;
}

void NiD3DXEffectFactory::NotifyDeviceLost(std::uint32_t resetCount)
{
    NiD3DXEffectFactory* factory = Instance();
    // Lets several callers announce the same loss: the first call with count 3 reaches the
    // effects, and a repeat with 3 returns here.
    if (resetCount == factory->m_uiLastLostCount)
    {
        return;
    }
    for (NiD3DXEffectFile* file : CachedFiles(factory->m_kFiles))
    {
        if (ID3DXEffect* effect = file->GetLiveEffect())
        {
            effect->OnLostDevice();
        }
    }
    factory->m_uiLastLostCount = resetCount;
}

// Resets are counted apart from losses, so a loss and a reset that carry the same number are both
// passed on.
void NiD3DXEffectFactory::NotifyDeviceReset(std::uint32_t resetCount)
{
    NiD3DXEffectFactory* factory = Instance();
    if (resetCount == factory->m_uiLastResetCount)
    {
        return;
    }
    for (NiD3DXEffectFile* file : CachedFiles(factory->m_kFiles))
    {
        if (ID3DXEffect* effect = file->GetLiveEffect())
        {
            effect->OnResetDevice();
        }
    }
    factory->m_uiLastResetCount = resetCount;
}

void NiD3DXEffectFactory::DropAllEffects()
{
    // Existing() is used so that a device change does not create a factory just to empty it. The
    // files stay cached without their effects.
    NiD3DXEffectFactory* factory = Existing();
    if (!factory)
    {
        return;
    }
    for (NiD3DXEffectFile* file : CachedFiles(factory->m_kFiles))
    {
        file->DropEffect();
    }
}

void NiD3DXEffectFactory::ShutDownFactory()
{
    EffectFactoryState& state = State();
    // Goes first, so that the effects are dropped while the device reference is still held.
    state.m_kFactory.reset();
    if (state.m_pkDevice)
    {
        state.m_pkDevice->Release();
        state.m_pkDevice = nullptr;
    }
    state.m_pkRenderer = nullptr;
    // The extra compile flags are not cleared and carry over to the next factory.
    state.m_kEffectDirectory.clear();
}

NiD3DRendererServices* NiD3DXEffectFactory::GetRenderer()
{
    return State().m_pkRenderer;
}

IDirect3DDevice9* NiD3DXEffectFactory::GetDevice()
{
    return State().m_pkDevice;
}

// Null clears the directory, after which LocateEffectFile finds only names that are accessible as
// given.
void NiD3DXEffectFactory::SetEffectDirectory(const char* directory)
{
    State().m_kEffectDirectory = directory ? directory : "";
}

void NiD3DXEffectFactory::SetExtraCompileFlags(DWORD flags)
{
    State().m_uiExtraFlags = flags;
}

DWORD NiD3DXEffectFactory::GetCompileFlags()
{
    return State().m_uiExtraFlags;
}

// Tries the name as given, which needs no factory, and then the file name alone in the effect
// directory. With directory "fx", "old/water.fx" is looked for as "fx\water.fx"; with "fx/" it is
// "fx/water.fx". After a failure the path buffer may still hold the attempted name.
bool LocateEffectFile(const char* name, char* path, std::size_t pathSize)
{
    if (!name || !path || pathSize == 0)
    {
        return false;
    }
    if (FileAccessible(name, NiFile::READ_ONLY))
    {
        // snprintf returns the length it needed, so a result equal to the buffer size already
        // means the name was cut short.
        if (std::snprintf(path, pathSize, "%s", name) >= static_cast<int>(pathSize))
        {
            return false;
        }
        return true;
    }
    if (!NiD3DXEffectFactory::Existing())
    {
        ShaderErrorReport(1, 0, "No valid D3D Effect factory\n");
        return false;
    }
    const std::string& directory = State().m_kEffectDirectory;
    if (directory.empty())
    {
        ShaderErrorReport(1, 0, "Invalid or no D3D Effect directory\n");
        return false;
    }
    PathParts parts;
    SplitPath(name, parts);
    const char last = directory.back();
    const char* format = (last == '/' || last == '\\') ? "%s%s%s" : "%s\\%s%s";
    const int written =
        std::snprintf(path, pathSize, format, directory.c_str(), parts.m_kFname.c_str(), parts.m_kExt.c_str());
    if (written >= 0 && static_cast<std::size_t>(written) < pathSize && FileAccessible(path, NiFile::READ_ONLY))
    {
        return true;
    }
    ShaderErrorReport(1, 0, "D3D Effect file not found %s\n", name);
    return false;
}
