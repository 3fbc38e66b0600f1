#pragma once
// The Direct3D shader factory: the shader cache by name and implementation, the registered shader
// libraries, the renderer they serve, the global shader constants every shader may read, and
// the program directories (kept by the program factory).
#include "engine/main/render/NiShaderFactory.h"
#include "engine/renderer/shaders/NiD3DGlobalConstantEntry.h"
#include "engine/renderer/shaders/NiShaderLibrary.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

class NiD3DRendererServices;

class NiD3DShaderFactory : public NiShaderFactory
{
public:
    ~NiD3DShaderFactory() override;

    NiShader* RetrieveShader(const char* name, std::uint32_t implementation, bool report) override;
    NiShader* FindCachedShader(const char* name, std::uint32_t implementation) override;
    bool AttachShaderToGeometry(NiGeometry* geometry, NiShader* shader) override;
    bool AssignShader(NiGeometry* geometry, const char* name, std::uint32_t implementation) override;
    void InsertCachedShader(NiShader* shader, std::uint32_t implementation) override;
    void RemoveCachedShader(const char* name, std::uint32_t implementation) override;
    void EmptyShaderCache() override;
    void AddLibraryEntry(NiShaderLibrary* library) override;
    NiShaderLibrary* LookUpLibrary(const char* name) override;
    // Only a library nothing else references goes.
    void DropLibrary(const char* name) override;
    void DropAllLibraries() override;
    NiShaderLibrary* BeginLibraryWalk() override;
    NiShaderLibrary* ContinueLibraryWalk() override;
    const char* RendererTag() const override { return "DX9"; }
    const char* BeginProgramDirectoryWalk(void*& position) override;
    const char* ContinueProgramDirectoryWalk(void*& position) override;
    void PushProgramDirectory(const char* directory) override;
    void DropProgramDirectory(const char* directory) override;
    void DropAllProgramDirectories() override;

    // Hands the renderer to every library; the same renderer again does nothing.
    virtual void AdoptRenderer(NiD3DRendererServices* renderer);
    // The renderer discards every shader on its list.
    virtual void PurgeRendererShaders();
    // Cached shaders that lost their device objects are bound and made again.
    virtual void ReviveCachedShaders();

    NiD3DRendererServices* GetRenderer() const { return m_pkRenderer; }
    std::size_t CachedShaderCount() const { return m_kCache.size(); }

    // The global constants (a registration count each).
    bool RegisterGlobal(const char* name, std::uint32_t type, std::uint32_t size, const void* data);
    bool UnregisterGlobal(const char* name);
    NiD3DGlobalConstantEntry* LookUpGlobal(const char* name) const;

private:
    // "<name><implementation>", implementation as a signed number (so -1 keys "<name>-1").
    static std::string CacheKey(const char* name, std::uint32_t implementation);

    NiD3DRendererServices* m_pkRenderer = nullptr;
    std::unordered_map<std::string, NiShader*> m_kCache;
    std::map<std::string, NiShaderLibraryPtr> m_kLibraries;
    std::string m_kLibraryPosition;
    bool m_bWalking = false;
    // Each registration holds one reference. The registrations are counted apart from the
    // entry's references: a texture stage may hold the entry too, and the table must let go of
    // it when its last registration goes, not when its last reference would.
    struct GlobalRegistration
    {
        NiD3DGlobalConstantEntry* m_pkEntry;
        std::uint32_t m_uiCount;
    };
    std::unordered_map<std::string, GlobalRegistration> m_kGlobals;
};

void MakeD3DShaderFactorySingleton();
void DropD3DShaderFactorySingleton();
NiD3DShaderFactory* D3DShaderFactorySingleton();

// Through the current factory's callbacks.
bool LoadAndRegisterShaderLibrary(const char* libraryName, std::int32_t directoryCount, const char* directories[],
                                  bool recurse);
std::uint32_t RunShaderParser(const char* parserName, const char* directory, bool recurse);

// All false (null) without a Direct3D factory.
bool RegisterGlobalShaderConstant(const char* name, std::uint32_t attributeType, std::uint32_t size, const void* data);
bool UnregisterGlobalShaderConstant(const char* name);
bool ReadGlobalShaderConstant(const char* name, std::uint32_t& size, const void*& data);
bool WriteGlobalShaderConstant(const char* name, std::uint32_t size, const void* data);
NiD3DGlobalConstantEntry* LookUpGlobalShaderConstant(const char* name);
