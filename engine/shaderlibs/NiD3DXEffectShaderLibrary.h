#pragma once
// The shader library of the effect files (".fx"; ".fxo" are listed too): it loads every effect
// file of its folders through the effect factory at creation, describes the shaders they hold,
// and hands out effect shaders by shader name and implementation. Names are looked up by the
// shader names of the techniques and by the techniques' own names.
#include "engine/renderer/shaders/NiD3DShaderLibrary.h"
#include "engine/shaderlibs/ShaderLoadTrace.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class NiD3DXEffectFile;
class NiRenderer;

class NiD3DXEffectShaderLibrary : public NiD3DShaderLibrary
{
public:
    NiD3DXEffectShaderLibrary();
    // Destroys every file it holds (which leave the factory's cache).
    ~NiD3DXEffectShaderLibrary() override;

    NiShader* ShaderFor(NiD3DRendererServices* renderer, const char* name, std::uint32_t implementation) override;
    // Binds another renderer to the effect factory; the same one again does nothing.
    void AttachRenderer(NiD3DRendererServices* renderer) override;

    // Lists the folder's ".FX" files, then its ".FXO" files (subfolders on request), and loads
    // each through the factory; files that fail are skipped.
    bool LoadD3DXEffectFiles(const char* directory, bool recurse);
    // Takes the file (owned from now on) and adds its shaders' descriptions and names. Refuses
    // null and a file already held.
    bool InsertFile(NiD3DXEffectFile* file);
    // The file that provides that shader or technique name, or null.
    NiD3DXEffectFile* FileFor(const char* name) const;

    const std::vector<NiD3DXEffectFile*>& Files() const { return m_kFiles; }
    // The traces of loading, one per line, as the shader system's trace saw them.
    const std::vector<std::string>& LoadTrace() const { return m_kTrace.Lines(); }

private:
    std::vector<NiD3DXEffectFile*> m_kFiles;
    std::map<std::string, NiD3DXEffectFile*> m_kNames;
    ShaderLoadTrace m_kTrace;
};

// The engine side of the framework's library-creation callback: a library over the folders,
// bound to the renderer, in `library`; null (and false) without a renderer or when no effect
// file loaded. No reference is taken.
bool CreateD3DXEffectShaderLibrary(NiRenderer* renderer, std::int32_t directoryCount, const char* directories[],
                                   bool recurse, NiD3DXEffectShaderLibrary*& library);
// The same for the renderer's shader services (a renderer that is not a Direct3D one has none).
bool CreateD3DXEffectShaderLibrary(NiD3DRendererServices* services, std::int32_t directoryCount,
                                   const char* directories[], bool recurse, NiD3DXEffectShaderLibrary*& library);
