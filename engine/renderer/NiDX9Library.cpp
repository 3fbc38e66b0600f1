/*
 * Holds the process-wide state of the Direct3D 9 library and brings it up and down as one pair.
 * RegisterDX9Library hands DX9LibraryInit and DX9LibraryShutdown to the lifecycle registry; a
 * started flag makes a repeated call of either harmless. Init fills the display formats, opens the
 * pools and makes the shader program creators, while the Direct3D module is loaded only when
 * LoadDirect3DCreate9 is first called. Shutdown releases what depends on the module before it
 * frees the module.
 */
#include "engine/renderer/NiDX9Library.h"

#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/renderer/NiDX9AdapterList.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/shaders/NiD3DPackerTable.h"
#include "engine/renderer/shaders/NiD3DPass.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"
#include "engine/renderer/shaders/NiD3DShaderProgramCreator.h"
#include "engine/renderer/shaders/NiD3DShaderProgramFactory.h"
#include "engine/renderer/shaders/RenderStateSet.h"
#include "engine/renderer/shaders/StageStateSet.h"
#include "platform/win32/ModuleTable.h"

#include <algorithm>

namespace
{
// Nothing lowers this count, so a shutdown followed by a new start doesn't enter the pair in the
// registry again.
std::int32_t s_iDX9Registrations = 0;
bool s_bDX9Started = false;
std::vector<D3DFORMAT> s_kDisplayFormats;
HMODULE s_hD3D9Module = nullptr;
// The three creators are owned here: init makes them, shutdown deletes them, and the extension map
// is given the bare pointers.
NiD3DShaderProgramCreatorAsm* s_pkAsmCreator = nullptr;
NiD3DShaderProgramCreatorObj* s_pkObjCreator = nullptr;
NiD3DShaderProgramCreatorHLSL* s_pkHLSLCreator = nullptr;
// Points into the loaded module, so it must be cleared whenever s_hD3D9Module is freed.
Direct3DCreate9Function s_pfnDirect3DCreate9 = nullptr;
} // namespace

void RegisterDX9Library()
{
    if (s_iDX9Registrations++ == 0)
    {
        LibraryLifecycleRegistry::Add(&DX9LibraryInit, &DX9LibraryShutdown);
    }
}

void DX9LibraryInit()
{
    if (s_bDX9Started)
    {
        return;
    }
    s_bDX9Started = true;
    AddDisplayFormat(D3DFMT_X8R8G8B8);
    AddDisplayFormat(D3DFMT_R5G6B5);
    AddDisplayFormat(D3DFMT_X1R5G5B5);
    RenderStateSet::OpenPools();
    StageStateSet::OpenPool();
    OpenPassPools();
    BuildPackerTable();
    MakeD3DShaderFactorySingleton();
    s_pkAsmCreator = new NiD3DShaderProgramCreatorAsm;
    MapExtensionToCreator("vsh", s_pkAsmCreator);
    MapExtensionToCreator("psh", s_pkAsmCreator);
    s_pkObjCreator = new NiD3DShaderProgramCreatorObj;
    MapExtensionToCreator("vso", s_pkObjCreator);
    MapExtensionToCreator("pso", s_pkObjCreator);
    s_pkHLSLCreator = new NiD3DShaderProgramCreatorHLSL;
    MapExtensionToCreator("hlsl", s_pkHLSLCreator);
}

void DX9LibraryShutdown()
{
    if (!s_bDX9Started)
    {
        return;
    }
    s_bDX9Started = false;
    // Goes through the creators in the reverse of the order they were made. The casts give the
    // braced list one element type.
    for (NiD3DShaderProgramCreator* creator : {static_cast<NiD3DShaderProgramCreator*>(s_pkHLSLCreator),
                                               static_cast<NiD3DShaderProgramCreator*>(s_pkObjCreator),
                                               static_cast<NiD3DShaderProgramCreator*>(s_pkAsmCreator)})
    {
        // Unmapping comes before the delete, so that no file extension still leads to a deleted
        // creator.
        UnmapCreator(creator);
        delete creator;
    }
    s_pkHLSLCreator = nullptr;
    s_pkObjCreator = nullptr;
    s_pkAsmCreator = nullptr;
    NiD3DShaderProgramCreator::BindRenderer(nullptr);
    DropCreatorMap();
    DropD3DShaderFactorySingleton();
    FreePackerTable();
    // Passes hold stages, and stages hold stage-state sets: the pools go in that order.
    ClosePassPools();
    RenderStateSet::ClosePools();
    StageStateSet::ClosePool();
    // Direct3D objects run code that lives in the module, so they have to be released before
    // FreeLibrary below; a later release would call into unloaded code.
    NiDX9Renderer::ReleaseDirect3D();
    DestroyAdapterList();
    if (s_hD3D9Module)
    {
        FreeLibrary(s_hD3D9Module);
        s_hD3D9Module = nullptr;
    }
    s_pfnDirect3DCreate9 = nullptr;
    // Formats added from elsewhere go too; the next start puts back only its own three.
    s_kDisplayFormats.clear();
}

void BindProgramCreatorsToRenderer(NiD3DRendererServices* renderer)
{
    NiD3DShaderProgramCreator::BindRenderer(renderer);
}

NiD3DShaderProgramFactory* GetShaderProgramFactory()
{
    return NiD3DShaderProgramFactory::Instance();
}

void AddDisplayFormat(D3DFORMAT format)
{
    // Keeps the order in which formats were first added; adding X8R8G8B8 twice leaves one entry in
    // its first place.
    if (std::find(s_kDisplayFormats.begin(), s_kDisplayFormats.end(), format) == s_kDisplayFormats.end())
    {
        s_kDisplayFormats.push_back(format);
    }
}

// This is the live list, not a copy: a later AddDisplayFormat may move its storage and invalidate
// iterators, and shutdown empties it.
const std::vector<D3DFORMAT>& GetDisplayFormats()
{
    return s_kDisplayFormats;
}

// The reason is written only on failure and points to a string literal, so the caller sets it
// beforehand if it wants to read it after success, and never frees it.
Direct3DCreate9Function LoadDirect3DCreate9(const char** reason)
{
    if (s_pfnDirect3DCreate9)
    {
        return s_pfnDirect3DCreate9;
    }
    if (!s_hD3D9Module)
    {
        s_hD3D9Module = LoadLibraryW(L"D3D9.DLL");
        if (!s_hD3D9Module)
        {
            if (reason)
            {
                *reason = "the module \"D3D9.DLL\" is missing";
            }
            return nullptr;
        }
    }
    s_pfnDirect3DCreate9 = reinterpret_cast<Direct3DCreate9Function>(GetProcAddress(s_hD3D9Module, "Direct3DCreate9"));
    if (!s_pfnDirect3DCreate9)
    {
        // Let go of the module, so a later call loads it afresh.
        FreeLibrary(s_hD3D9Module);
        s_hD3D9Module = nullptr;
        if (reason)
        {
            *reason = "\"D3D9.DLL\" has no \"Direct3DCreate9\"";
        }
    }
    return s_pfnDirect3DCreate9;
}
