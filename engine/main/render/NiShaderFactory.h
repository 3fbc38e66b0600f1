#pragma once
// The process's one shader factory, reached through free functions that give a neutral answer
// while there is none. The renderer library makes the Direct3D factory and records it here; the
// base answers every operation neutrally, so a factory that only needs a few can derive from it.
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

    // The operations in slot order after the destructor.
    virtual NiShader* RetrieveShader(const char* name, std::uint32_t implementation, bool report);
    virtual NiShader* FindCachedShader(const char* name, std::uint32_t implementation);
    virtual bool AttachShaderToGeometry(NiGeometry* geometry, NiShader* shader);
    virtual bool AssignShader(NiGeometry* geometry, const char* name, std::uint32_t implementation);
    // Releases the geometry's shader and leaves it with none; false for a null geometry.
    virtual bool DetachShaderFromGeometry(NiGeometry* geometry);
    virtual void InsertCachedShader(NiShader* shader, std::uint32_t implementation);
    virtual void RemoveCachedShader(const char* name, std::uint32_t implementation);
    virtual void EmptyShaderCache() {}
    virtual void AddLibraryEntry(NiShaderLibrary* library);
    virtual NiShaderLibrary* LookUpLibrary(const char* name);
    virtual void DropLibrary(const char* name);
    virtual void DropAllLibraries() {}
    virtual NiShaderLibrary* BeginLibraryWalk();
    virtual NiShaderLibrary* ContinueLibraryWalk();
    // Direct3D shader version tokens: 0xFFFF0000 (pixel) or 0xFFFE0000 (vertex), major in bits
    // 8-15, minor in bits 0-7.
    virtual std::uint8_t MinorPixelShaderVersion(std::uint32_t version) const;
    virtual std::uint8_t MajorPixelShaderVersion(std::uint32_t version) const;
    virtual std::uint32_t MakePixelShaderVersion(std::uint32_t major, std::uint32_t minor) const;
    virtual std::uint8_t MinorVertexShaderVersion(std::uint32_t version) const;
    virtual std::uint8_t MajorVertexShaderVersion(std::uint32_t version) const;
    virtual std::uint32_t MakeVertexShaderVersion(std::uint32_t major, std::uint32_t minor) const;
    virtual const char* RendererTag() const { return ""; }
    virtual const char* BeginProgramDirectoryWalk(void*& position);
    virtual const char* ContinueProgramDirectoryWalk(void*& position);
    virtual void PushProgramDirectory(const char*) {}
    virtual void DropProgramDirectory(const char*) {}
    virtual void DropAllProgramDirectories() {}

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
