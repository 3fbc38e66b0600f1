#pragma once
// The shared shader cache below one base folder: the sources of every shader folder gathered
// into "<base>\shader\" with the generated "GlobalShaderDefines.h", and, when precompiled effects
// are allowed, every effect compiled by the outside compiler "fxc" into "<base>\shadercache"
// (one process per effect, all started before the first is waited for). "userconfig.dat" there
// holds the fingerprint of the last complete build, so the compiler runs only after a change.
#include "base/Application/ShaderCacheDefines.h"

#include <string>
#include <vector>

// What a build reads and the one thing it writes back.
struct ShaderCacheConfig
{
    // The version file's shader folders (program paths), in order: later ones win.
    std::vector<std::wstring> shaderFolders;
    ShaderDefinesInput defines;
    // Output: empty, or the cache folder followed by a backslash when precompiled effects can
    // be used this run.
    std::vector<std::wstring> precompiledEffectFolders;
};

class ShaderCacheBuilder
{
public:
    // baseFolder: a program path without a closing backslash; version: the application version.
    ShaderCacheBuilder(std::wstring baseFolder, std::string version);

    // False when a folder or a source copy cannot be made, the header cannot be written, a hash
    // cannot be computed or an old compiled effect cannot be removed; true otherwise, also when
    // some effects failed to compile (precompiled effects are then off for this run).
    bool Build(ShaderCacheConfig& config, bool allowPrecompiled, bool forceRebuild);

    std::wstring SourceFolder() const { return m_baseFolder + L"\\shader"; }
    std::wstring CacheFolder() const { return m_baseFolder + L"\\shadercache"; }
    // The folder the shader system is set up on: the cache when binary shaders are on and the
    // last build left the precompiled-effect list filled, else the sources.
    std::wstring ChooseShaderFolder(bool binaryShaders, const std::vector<std::wstring>& precompiledFolders) const;
    // Whether the last Build ran the compiler.
    bool Rebuilt() const { return m_rebuilt; }

private:
    bool GatherSources(const std::vector<std::wstring>& shaderFolders);
    bool WriteHeader(const ShaderDefinesInput& defines);
    // Compiles every effect; false only when an old compiled effect cannot be removed. Sets
    // complete when every effect was compiled.
    bool Rebuild(const std::vector<std::wstring>& effects, bool& complete);

    std::wstring m_baseFolder;
    std::string m_version;
    bool m_rebuilt = false;
};

// Deletes the file when it exists; a refusal for lack of rights is answered by granting the
// rights and trying once more. True when the file is gone.
bool RemoveShaderFile(const std::wstring& path);
