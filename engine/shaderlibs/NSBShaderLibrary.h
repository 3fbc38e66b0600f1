#pragma once
// The shader library of the binary shader files: it loads every ".NSB" file of its folders at
// creation, keeps the shaders by the names written inside the files, describes them, and builds a
// fresh binary shader when the factory asks for a shader by name and implementation.
#include "engine/renderer/shaders/NiD3DShaderLibrary.h"
#include "engine/shaderlibs/NSBShader.h"
#include "engine/shaderlibs/ShaderLoadTrace.h"

#include <cstdint>
#include <string>
#include <vector>

class NiRenderer;

class NSBShaderLibrary : public NiD3DShaderLibrary
{
public:
    // A library over the folders in order, or null when no shader loaded from any of them.
    static NSBShaderLibrary* Create(std::int32_t directoryCount, const char* directories[], bool recurse);
    ~NSBShaderLibrary() override;

    // The shader of exactly that name builds a new Direct3D shader; null for none.
    NiShader* ShaderFor(NiD3DRendererServices* renderer, const char* name, std::uint32_t implementation) override;

    // Refuses null and a name already held; adds the shader's description to the library's.
    bool InsertShader(NSBShader* shader);
    NSBShader* GetNSBShader(const char* name) const;
    std::uint32_t GetShaderCount() const { return static_cast<std::uint32_t>(m_kShaders.size()); }
    // The traces of the loading, one per line, as the shader system's trace saw them.
    const std::vector<std::string>& LoadTrace() const { return m_kTrace.Lines(); }

private:
    NSBShaderLibrary();
    // False only when files failed and none loaded.
    bool LoadNSBShaders(const char* directory, bool recurse);

    std::vector<NSBShaderPtr> m_kShaders;
    ShaderLoadTrace m_kTrace;
};

// The engine side of the framework's library-creation callback: a library named "NSBShaderLib"
// bound to the renderer (when it is a Direct3D one), in `library` (null when none was made);
// true when one was made. No reference is taken.
bool CreateNSBShaderLibrary(NiRenderer* renderer, std::int32_t directoryCount, const char* directories[], bool recurse,
                            NSBShaderLibrary*& library);

// The library's start and shutdown: they only mark it started (the shaders live in the libraries
// the factory holds).
void StartNSBShaderLibrary();
void StopNSBShaderLibrary();
// Enters the binary shader library's start and shutdown in the engine's library registry on the
// first call; every call is counted.
void RegisterNSBShaderLibrary();
std::int32_t GetNSBShaderLibraryRegistrationCount();
bool IsNSBShaderLibraryStarted();
