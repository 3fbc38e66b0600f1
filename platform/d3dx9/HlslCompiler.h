#pragma once
// The shader chain: effect or shader source is preprocessed by glslang (HLSL, DX9-compatible
// mode, with includes and the caller's defines), each entry point goes to SPIR-V and SPIRV-Cross
// turns it into GLSL 330 with the reflection the constant table needs. Results are cached by the
// SHA-1 of the preprocessed source, entry point and profile, in memory and, when a cache folder
// is set, on disk.
#include "platform/d3dx9/EffectModel.h"
#include "platform/gpucodec/ShaderProgram.h"

#include <string>
#include <utility>
#include <vector>

namespace d3dx9
{
using Defines = std::vector<std::pair<std::string, std::string>>;

// `includeFolder` is the host folder that relative #include names resolve against.
bool PreprocessHlsl(const std::string& source, const Defines& defines, const std::string& includeFolder,
                    std::string& output, std::string& error);

// Compiles one entry point of parsed effect source for a profile ("vs_2_0", "ps_3_0", ...).
bool CompileEntryPoint(const EffectSource& effect, const std::string& preprocessed, const std::string& entry,
                       const std::string& profile, std::vector<DWORD>& tokens, std::string& error);

// Where compiled GLSL is kept between runs; empty keeps it in memory only.
void SetShaderCacheFolder(const std::string& hostFolder);
// Forgets the in-memory results (the disk cache stays).
void ClearShaderMemoryCache();

// Profile to version token, or 0 for an unknown profile.
DWORD ProfileVersion(const std::string& profile);
} // namespace d3dx9
