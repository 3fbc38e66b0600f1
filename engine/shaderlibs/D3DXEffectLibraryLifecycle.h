#pragma once
// The effect library's place among the engine libraries: its start only marks it started; its
// shutdown shuts the effect factory down (every cached effect and the bound device released).
#include <cstdint>

void StartD3DXEffectShaderLibrary();
void StopD3DXEffectShaderLibrary();
// Enters the effect library's start and shutdown in the engine's library registry on the first
// call; every call is counted.
void RegisterD3DXEffectShaderLibrary();
std::int32_t GetD3DXEffectShaderLibraryRegistrationCount();
bool IsD3DXEffectShaderLibraryStarted();
