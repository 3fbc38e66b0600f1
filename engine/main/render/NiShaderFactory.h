#pragma once
// The process's one shader factory, reached through free functions that give a neutral answer
// while there is none. The renderer library makes the Direct3D factory and records it here.
#include <cstdint>

class NiGeometry;
class NiRenderer;
class NiShader;
class NiShaderLibrary;

using ShaderLibraryCreateCallback = bool (*)(const char* libraryName, NiRenderer* renderer, std::int32_t directoryCount,
                                             const char* directories[], bool recurse, NiShaderLibrary*& library);
using ShaderParserCallback = std::uint32_t (*)(const char* parserName, NiRenderer* renderer, const char* directory,
                                               bool recurse);
using ShaderErrorCallback = std::int32_t (*)(const char* message, std::uint32_t code, std::uint32_t flag);

class NiShaderFactory
{
public:
    virtual ~NiShaderFactory();

    static NiShaderFactory* GetInstance();
    // Recorded by the renderer library's init and cleared by its shutdown; no reference taken.
    static void SetInstance(NiShaderFactory* factory);

    virtual bool AssignShader(NiGeometry* geometry, const char* name, std::uint32_t implementation);
    virtual bool AttachShaderToGeometry(NiGeometry* geometry, NiShader* shader);
    // Drops the geometry's shader binding (defined with the geometry, which this area cannot see).
    virtual bool RemoveShader(NiGeometry* geometry);
    virtual void ClearShaderCache() {}
    virtual void ClearShaderLibraries() {}

    ShaderLibraryCreateCallback m_pfnLibraryCreate = nullptr;
    ShaderParserCallback m_pfnParser = nullptr;
    ShaderErrorCallback m_pfnErrorReport = nullptr;
};

bool AssignShaderThroughFactory(NiGeometry* geometry, const char* name, std::uint32_t implementation);
bool AttachShader(NiGeometry* geometry, NiShader* shader);
bool RemoveShaderThroughFactory(NiGeometry* geometry);
void ClearShaderCacheThroughFactory();
void ClearShaderLibrariesThroughFactory();
// False (nothing stored) without a factory; null clears the callback.
bool SetShaderLibraryCallback(ShaderLibraryCreateCallback callback);
bool SetShaderParserCallback(ShaderParserCallback callback);
// Formats into a 2048-byte buffer (longer messages are cut) and hands the text to the factory's
// error callback; 0 without a factory or callback.
std::int32_t ShaderErrorReport(std::uint32_t code, std::uint32_t flag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
