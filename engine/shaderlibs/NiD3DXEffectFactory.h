#pragma once
// The one process-wide keeper of loaded effect files: it compiles them through D3DX (for the
// bound device, or as effect compilers while there is none, so shaders can be described before a
// device exists), caches them by the name they were asked for, and tracks the device their
// effects belong to. A device change releases every effect; the next request recompiles.
#include "platform/d3dx9/D3DX9Effect.h"

#include <cstdint>
#include <map>
#include <string>

class NiD3DRendererServices;
class NiD3DXEffectFile;

class NiD3DXEffectFactory
{
public:
    // The factory, made on the first call.
    static NiD3DXEffectFactory* Instance();
    // The factory when one exists, else null (nothing is made).
    static NiD3DXEffectFactory* Existing();

    virtual ~NiD3DXEffectFactory();

    // The cached file of that name, or null.
    virtual NiD3DXEffectFile* LookUpFile(const char* name) const;
    // Stores the file under its own name; a null file or an empty name is ignored.
    virtual void CacheFile(NiD3DXEffectFile* file);
    virtual void UncacheFile(const char* name);

    // The file of that name, compiled on the first request and again when its effect was
    // dropped while a renderer is bound; null when it cannot be compiled.
    static NiD3DXEffectFile* ObtainFile(const char* name);
    // Compiles the named file into `file`, or into a new file named after `name` when `file` is
    // null. On failure `file` is set to null (a given file stays cached and owned elsewhere).
    static bool CompileFile(const char* name, NiD3DXEffectFile*& file);
    // Binds the renderer and its device; another device drops every cached file's effect.
    static void UseRenderer(NiD3DRendererServices* renderer);
    // Each device loss and reset reaches every live effect once, however many shaders report it.
    static void NotifyDeviceLost(std::uint32_t resetCount);
    static void NotifyDeviceReset(std::uint32_t resetCount);
    static void DropAllEffects();
    // Destroys the factory (every cached effect released) and forgets renderer, device and
    // effect folder.
    static void ShutDownFactory();

    static NiD3DRendererServices* GetRenderer();
    static IDirect3DDevice9* GetDevice();
    // The folder in which names that are not found as given are looked for; null or empty for
    // none (the default).
    static void SetEffectDirectory(const char* directory);
    // Flags or'ed into every effect compile beside the process-wide shader-compile flags.
    static void SetExtraCompileFlags(DWORD flags);
    static DWORD GetCompileFlags();

    std::uint32_t GetCachedFileCount() const { return static_cast<std::uint32_t>(m_kFiles.size()); }

private:
    NiD3DXEffectFactory() = default;
    NiD3DXEffectFactory(const NiD3DXEffectFactory&) = delete;
    NiD3DXEffectFactory& operator=(const NiD3DXEffectFactory&) = delete;

    std::map<std::string, NiD3DXEffectFile*> m_kFiles;
    std::uint32_t m_uiLastLostCount = 0xFFFFFFFFu;
    std::uint32_t m_uiLastResetCount = 0xFFFFFFFFu;
};

// Resolves an effect file's name: the name itself when the file exists, else the file's name and
// extension in the effect folder. `path` must hold at least 260 characters.
bool LocateEffectFile(const char* name, char* path, std::size_t pathSize);
