#pragma once
// The Direct3D 9 renderer library's start and shutdown, the display formats the adapters are
// described in, and the one handle on the Direct3D 9 module the renderer loads by name.
#include "platform/d3d9/D3D9.h"

#include <vector>

class NiD3DRendererServices;
class NiD3DShaderProgramFactory;

// Enters the library's start and shutdown pair in the engine's library registry; later calls do
// nothing. RegisterEngineLibraries calls it first of the engine libraries, before the libraries
// start; never from a static initialiser.
void RegisterDX9Library();
// Start: the candidate display formats X8R8G8B8, R5G6B5 and X1R5G5B5, the pools of passes,
// texture stages and state sets, and the packer table. Nothing when started.
void DX9LibraryInit();
// Shutdown: the packer table, the pools, the adapter list, the module and its entry point, the
// display formats. Nothing unless started.
void DX9LibraryShutdown();

// Adds a format to the candidate display formats unless it is there already.
void AddDisplayFormat(D3DFORMAT format);
const std::vector<D3DFORMAT>& GetDisplayFormats();

// The program creators make their Direct3D shaders on this renderer's device (one reference on
// the device); null lets go of it.
void BindProgramCreatorsToRenderer(NiD3DRendererServices* renderer);
// The program factory of the bound renderer, or null while no renderer is bound.
NiD3DShaderProgramFactory* GetShaderProgramFactory();

// Loads "D3D9.DLL" and looks up "Direct3DCreate9" once and keeps both until shutdown; null
// with the reason when either is missing (a failed load is tried again on the next call).
using Direct3DCreate9Function = IDirect3D9* (*)(UINT sdkVersion);
Direct3DCreate9Function LoadDirect3DCreate9(const char** reason = nullptr);
