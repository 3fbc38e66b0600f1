/*
 * Finds shaders by name and implementation number, prepares them and puts them on geometry, and
 * keeps named global constants. RetrieveShader tries the cache first, then asks the registered
 * libraries in key order, and caches what one of them yields. AssignShader uses the same lookup,
 * then initializes the shader, sets up the geometry and stores the shader on it last.
 * RetrieveShader needs a renderer, so AdoptRenderer has to come before shaders are assigned. The
 * free functions at the end work on a single factory object that is made and dropped explicitly,
 * or on the current NiShaderFactory instance.
 */
#include "engine/renderer/shaders/NiD3DShaderFactory.h"

#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/shaders/NiD3DShaderInterface.h"
#include "engine/renderer/shaders/NiD3DShaderLibrary.h"
#include "engine/renderer/shaders/NiD3DShaderProgramFactory.h"
#include "platform/win32/DebugOutput.h"

#include <atomic>
#include <string>
#include <vector>

namespace
{
NiD3DShaderFactory* s_pkD3DFactory = nullptr;
// Atomic, so that threads naming shaders at the same time draw different numbers.
std::atomic<std::uint32_t> s_uiUnnamedShaders{0};

// The Direct3D shader behind an engine shader, or null for a bare one.
NiD3DShaderInterface* AsD3DShader(NiShader* shader)
{
    // Climbs from the shader's own type record through its base records. The static_cast is valid
    // only because a match proves the class; a null shader skips the loop.
    for (const ClassTypeRecord* walk = shader ? shader->GetTypeRecord() : nullptr; walk; walk = walk->m_pkBaseRecord)
    {
        if (walk == &NiD3DShaderInterface::ms_kTypeRecord)
        {
            return static_cast<NiD3DShaderInterface*>(shader);
        }
    }
    return nullptr;
}

NiD3DShaderLibrary* AsD3DLibrary(NiShaderLibrary* library)
{
    // Gives null for a library of another class, which AdoptRenderer relies on to pass over it.
    return dynamic_cast<NiD3DShaderLibrary*>(library);
}
} // namespace

std::string NiD3DShaderFactory::CacheKey(const char* name, std::uint32_t implementation)
{
    // The number is written as signed, so implementation 0xFFFFFFFF of "Glow" gets the key
    // "Glow-1" and implementation 2 gets "Glow2".
    return std::string(name ? name : "") + std::to_string(static_cast<std::int32_t>(implementation));
}

NiD3DShaderFactory::~NiD3DShaderFactory()
{
    EmptyShaderCache();
    DropAllLibraries();
    // An entry carries one reference per successful RegisterGlobal, so a name registered three
    // times and never unregistered gives back three here.
    for (auto& [name, registration] : m_kGlobals)
    {
        for (std::uint32_t i = 0; i < registration.m_uiCount; ++i)
        {
            registration.m_pkEntry->DecRefCount();
        }
    }
    m_kGlobals.clear();
    m_pkRenderer = nullptr;
    // Only the singleton clears the pointer; destroying another factory leaves it in place.
    if (s_pkD3DFactory == this)
    {
        s_pkD3DFactory = nullptr;
    }
}

NiShader* NiD3DShaderFactory::RetrieveShader(const char* name, std::uint32_t implementation, bool report)
{
    if (!m_pkRenderer)
    {
        OutputDebugStringA("Attempting to RetrieveShader w/out a valid renderer!\n");
        return nullptr;
    }
    if (!name || !*name)
    {
        ShaderErrorReport(1, 0, "Attempting to RetrieveShader w/out a valid name!\n");
        return nullptr;
    }
    if (NiShader* cached = FindCachedShader(name, implementation))
    {
        return cached;
    }
    // The first library in key order that yields a shader wins, and later ones are not asked.
    // Returning from inside the loop leaves the walk open, which does no harm to the next lookup
    // because BeginLibraryWalk starts over.
    for (NiShaderLibrary* library = BeginLibraryWalk(); library; library = ContinueLibraryWalk())
    {
        NiShader* shader = library->ShaderFor(m_pkRenderer, name, implementation);
        if (!shader)
        {
            continue;
        }
        // Cached under the implementation asked for, so a request for -1 finds it again.
        m_kCache[CacheKey(name, implementation)] = shader;
        if (NiD3DShaderInterface* d3dShader = AsD3DShader(shader))
        {
            m_pkRenderer->AddShaderToList(d3dShader);
            d3dShader->AttachRenderer(m_pkRenderer);
        }
        return shader;
    }
    if (report)
    {
        ShaderErrorReport(1, 0, "Failed to find shader %s, Implementation %d\n", name,
                          static_cast<std::int32_t>(implementation));
    }
    return nullptr;
}

NiShader* NiD3DShaderFactory::FindCachedShader(const char* name, std::uint32_t implementation)
{
    if (!name)
    {
        return nullptr;
    }
    const auto found = m_kCache.find(CacheKey(name, implementation));
    return found == m_kCache.end() ? nullptr : found->second;
}

bool NiD3DShaderFactory::AttachShaderToGeometry(NiGeometry* geometry, NiShader* shader)
{
    if (!shader)
    {
        return false;
    }
    // The cache key is built from the name, so a nameless shader gets a made-up one first:
    // "NiD3DShader0", then "NiD3DShader1" and so on.
    if (!shader->GetName())
    {
        const std::uint32_t number = s_uiUnnamedShaders.fetch_add(1);
        shader->SetName(("NiD3DShader" + std::to_string(number)).c_str());
    }
    std::uint32_t implementation = shader->GetImplementation();
    // Asked without a report, since not finding the shader is the normal case for one attached the
    // first time.
    NiShader* found = RetrieveShader(shader->GetName(), implementation, false);
    if (!found)
    {
        NiD3DShaderInterface* d3dShader = AsD3DShader(shader);
        if (d3dShader && m_pkRenderer)
        {
            m_pkRenderer->AddShaderToList(d3dShader);
        }
        // A default implementation is cached under -1 instead of its own number. The local
        // variable changes with it, so that AssignShader below looks under the same key and finds
        // this shader.
        if (d3dShader && d3dShader->IsDefaultImplementation())
        {
            implementation = 0xFFFFFFFF;
        }
        InsertCachedShader(shader, implementation);
    }
    else if (found != shader)
    {
        // Another shader already answers to this name and implementation; it is kept and the
        // attach is refused.
        return false;
    }
    return AssignShader(geometry, shader->GetName(), implementation);
}

bool NiD3DShaderFactory::AssignShader(NiGeometry* geometry, const char* name, std::uint32_t implementation)
{
    NiShader* found = RetrieveShader(name, implementation, true);
    if (!found)
    {
        ShaderErrorReport(256, 0, "Cannot find shader %s, Implementation %d\n", name ? name : "",
                          static_cast<std::int32_t>(implementation));
        return false;
    }
    // Holds a reference while Initialize and SetupGeometry run, so the shader outlives a change to
    // the cache in between.
    const NiShaderPtr hold = found;
    NiD3DShaderInterface* d3dShader = AsD3DShader(found);
    if (d3dShader)
    {
        // A request for -1 marks the shader as the default, and does so before Initialize runs.
        if (implementation == 0xFFFFFFFF)
        {
            d3dShader->SetDefaultImplementation(true);
        }
        if (!d3dShader->Initialize(m_pkRenderer))
        {
            ShaderErrorReport(1, 0, "Initialize on %s failed\n", found->GetName() ? found->GetName() : "");
            return false;
        }
    }
    if (!found->SetupGeometry(geometry))
    {
        ShaderErrorReport(1, 0, "SetupGeometry on %s failed\n", found->GetName() ? found->GetName() : "");
        return false;
    }
    // Reached only after both preparations succeeded, so a failure above leaves the shader set on
    // the geometry unchanged. With null geometry the shader is prepared but stored nowhere.
    if (geometry)
    {
        geometry->SetShader(found);
    }
    return true;
}

void NiD3DShaderFactory::InsertCachedShader(NiShader* shader, std::uint32_t implementation)
{
    if (shader)
    {
        // An entry already under this key is replaced.
        m_kCache[CacheKey(shader->GetName(), implementation)] = shader;
    }
}

void NiD3DShaderFactory::RemoveCachedShader(const char* name, std::uint32_t implementation)
{
    m_kCache.erase(CacheKey(name, implementation));
}

void NiD3DShaderFactory::EmptyShaderCache()
{
    m_kCache.clear();
}

void NiD3DShaderFactory::AddLibraryEntry(NiShaderLibrary* library)
{
    // The name is the map key, so a nameless library is not added and a second one of the same
    // name takes the place of the first.
    if (library && library->GetName())
    {
        m_kLibraries[library->GetName()] = library;
    }
}

NiShaderLibrary* NiD3DShaderFactory::LookUpLibrary(const char* name)
{
    const auto found = name ? m_kLibraries.find(name) : m_kLibraries.end();
    return found == m_kLibraries.end() ? nullptr : found->second.Get();
}

void NiD3DShaderFactory::DropLibrary(const char* name)
{
    const auto found = name ? m_kLibraries.find(name) : m_kLibraries.end();
    // A count of 1 means the map holds the last reference. A library still held elsewhere stays
    // registered, and the caller is not told.
    if (found != m_kLibraries.end() && found->second->GetRefCount() == 1)
    {
        m_kLibraries.erase(found);
    }
}

void NiD3DShaderFactory::DropAllLibraries()
{
    // Unlike DropLibrary, this ignores the reference counts. It also ends a walk in progress, so
    // the next ContinueLibraryWalk returns null.
    m_kLibraries.clear();
    m_bWalking = false;
}

NiShaderLibrary* NiD3DShaderFactory::BeginLibraryWalk()
{
    if (m_kLibraries.empty())
    {
        m_bWalking = false;
        return nullptr;
    }
    m_bWalking = true;
    // The factory keeps one position, so starting a second walk restarts the first.
    m_kLibraryPosition = m_kLibraries.begin()->first;
    return m_kLibraries.begin()->second;
}

NiShaderLibrary* NiD3DShaderFactory::ContinueLibraryWalk()
{
    if (!m_bWalking)
    {
        return nullptr;
    }
    // By key, so a library dropped during the walk does not leave a dangling position.
    const auto next = m_kLibraries.upper_bound(m_kLibraryPosition);
    // upper_bound gives the first key after the stored one: with libraries "A" and "C" and the
    // position at "A", the walk goes to "C", or to a "B" added meanwhile. Past the last key the
    // walk is closed and stays closed until BeginLibraryWalk.
    if (next == m_kLibraries.end())
    {
        m_bWalking = false;
        return nullptr;
    }
    m_kLibraryPosition = next->first;
    return next->second;
}

const char* NiD3DShaderFactory::BeginProgramDirectoryWalk(void*& position)
{
    NiD3DShaderProgramFactory* programs = NiD3DShaderProgramFactory::Instance();
    // Cleared before the call, so the caller has a defined position even when there is no program
    // factory.
    position = nullptr;
    return programs ? programs->BeginProgramDirectoryWalk(position) : nullptr;
}

const char* NiD3DShaderFactory::ContinueProgramDirectoryWalk(void*& position)
{
    NiD3DShaderProgramFactory* programs = NiD3DShaderProgramFactory::Instance();
    return programs ? programs->ContinueProgramDirectoryWalk(position) : nullptr;
}

void NiD3DShaderFactory::PushProgramDirectory(const char* directory)
{
    if (NiD3DShaderProgramFactory* programs = NiD3DShaderProgramFactory::Instance())
    {
        programs->PushProgramDirectory(directory);
    }
}

void NiD3DShaderFactory::DropProgramDirectory(const char* directory)
{
    if (NiD3DShaderProgramFactory* programs = NiD3DShaderProgramFactory::Instance())
    {
        programs->DropProgramDirectory(directory);
    }
}

void NiD3DShaderFactory::DropAllProgramDirectories()
{
    if (NiD3DShaderProgramFactory* programs = NiD3DShaderProgramFactory::Instance())
    {
        programs->DropAllProgramDirectories();
    }
}

void NiD3DShaderFactory::AdoptRenderer(NiD3DRendererServices* renderer)
{
    if (renderer == m_pkRenderer)
    {
        return;
    }
    m_pkRenderer = renderer;
    // Only the libraries are told of the new renderer here; cached shaders receive it in
    // ReviveCachedShaders. A null renderer is passed on as well.
    for (auto& [name, library] : m_kLibraries)
    {
        if (NiD3DShaderLibrary* d3dLibrary = AsD3DLibrary(library))
        {
            d3dLibrary->AttachRenderer(renderer);
        }
    }
}

void NiD3DShaderFactory::PurgeRendererShaders()
{
    if (m_pkRenderer)
    {
        m_pkRenderer->DiscardAllShaders();
    }
}

void NiD3DShaderFactory::ReviveCachedShaders()
{
    if (!m_pkRenderer)
    {
        return;
    }
    // Copied first: reviving may change the cache.
    std::vector<NiShader*> shaders;
    for (const auto& [key, shader] : m_kCache)
    {
        shaders.push_back(shader);
    }
    for (NiShader* shader : shaders)
    {
        NiD3DShaderInterface* d3dShader = AsD3DShader(shader);
        // Shaders that are still initialized are left as they are. For the others the renderer is
        // attached before the restore, and they join its list afterwards.
        if (d3dShader && !d3dShader->HasBeenInitialized())
        {
            d3dShader->AttachRenderer(m_pkRenderer);
            d3dShader->RestoreDeviceObjects();
            m_pkRenderer->AddShaderToList(d3dShader);
        }
    }
}

bool NiD3DShaderFactory::RegisterGlobal(const char* name, std::uint32_t type, std::uint32_t size, const void* data)
{
    if (!name)
    {
        return false;
    }
    const auto found = m_kGlobals.find(name);
    if (found != m_kGlobals.end())
    {
        // A repeated registration has to agree on the type. If it does, its size and data are
        // ignored and the stored value stays; WriteGlobalShaderConstant is the way to change it.
        if (found->second.m_pkEntry->GetAttributeType() != type)
        {
            return false;
        }
        found->second.m_pkEntry->IncRefCount();
        ++found->second.m_uiCount;
        return true;
    }
    auto* entry = new NiD3DGlobalConstantEntry(name, type, size, data);
    // This reference belongs to the first registration and matches the starting count of 1.
    entry->IncRefCount();
    m_kGlobals.emplace(name, GlobalRegistration{entry, 1});
    return true;
}

bool NiD3DShaderFactory::UnregisterGlobal(const char* name)
{
    const auto found = name ? m_kGlobals.find(name) : m_kGlobals.end();
    if (found == m_kGlobals.end())
    {
        return false;
    }
    // Fetched before the erase, which invalidates the iterator while the reference still has to be
    // given back.
    NiD3DGlobalConstantEntry* entry = found->second.m_pkEntry;
    // After two registrations the count is 2: the first call lowers it to 1 and the name stays,
    // the second reaches 0 and removes it.
    if (--found->second.m_uiCount == 0)
    {
        m_kGlobals.erase(found);
    }
    entry->DecRefCount();
    return true;
}

NiD3DGlobalConstantEntry* NiD3DShaderFactory::LookUpGlobal(const char* name) const
{
    const auto found = name ? m_kGlobals.find(name) : m_kGlobals.end();
    // No reference is added for the caller, so one who keeps the entry beyond its unregistration
    // has to take their own.
    return found == m_kGlobals.end() ? nullptr : found->second.m_pkEntry;
}

void MakeD3DShaderFactorySingleton()
{
    // A repeated call changes nothing, not even the NiShaderFactory instance if that was replaced
    // since.
    if (!s_pkD3DFactory)
    {
        s_pkD3DFactory = new NiD3DShaderFactory;
        NiShaderFactory::SetInstance(s_pkD3DFactory);
    }
}

void DropD3DShaderFactorySingleton()
{
    NiD3DShaderFactory* factory = s_pkD3DFactory;
    if (!factory)
    {
        return;
    }
    // Cleared before the delete, so nobody gets a factory under destruction from GetInstance; an
    // instance set by someone else is left alone.
    if (NiShaderFactory::GetInstance() == factory)
    {
        NiShaderFactory::SetInstance(nullptr);
    }
    delete factory;
    s_pkD3DFactory = nullptr;
}

NiD3DShaderFactory* D3DShaderFactorySingleton()
{
    return s_pkD3DFactory;
}

bool LoadAndRegisterShaderLibrary(const char* libraryName, std::int32_t directoryCount, const char* directories[],
                                  bool recurse)
{
    NiShaderFactory* factory = NiShaderFactory::GetInstance();
    if (!factory)
    {
        return false;
    }
    // The creator callback has to be installed on the factory before the first load.
    if (!factory->m_pfnLibraryCreate)
    {
        ShaderErrorReport(1, 0, "LoadAndRegisterShaderLibrary: No valid ClassCreate call\n");
        return false;
    }
    NiShaderLibrary* library = nullptr;
    const bool result = factory->m_pfnLibraryCreate(libraryName, NiRenderer::GetCurrent(), directoryCount, directories,
                                                    recurse, library);
    // The callback may succeed without handing back a library; the result is then still true, but
    // nothing is registered.
    if (result && library)
    {
        factory->AddLibraryEntry(library);
    }
    return result;
}

std::uint32_t RunShaderParser(const char* parserName, const char* directory, bool recurse)
{
    NiShaderFactory* factory = NiShaderFactory::GetInstance();
    if (!factory)
    {
        return 0;
    }
    if (!factory->m_pfnParser)
    {
        ShaderErrorReport(1, 0, "LoadAndRegisterShaderLibrary: No valid RunParser call\n");
        return 0;
    }
    // The parser's own count or code is passed through, so a 0 may come from it as well as from
    // the early returns above.
    return factory->m_pfnParser(parserName, NiRenderer::GetCurrent(), directory, recurse);
}

bool RegisterGlobalShaderConstant(const char* name, std::uint32_t attributeType, std::uint32_t size, const void* data)
{
    NiD3DShaderFactory* factory = D3DShaderFactorySingleton();
    return factory && factory->RegisterGlobal(name, attributeType, size, data);
}

bool UnregisterGlobalShaderConstant(const char* name)
{
    NiD3DShaderFactory* factory = D3DShaderFactorySingleton();
    return factory && factory->UnregisterGlobal(name);
}

bool ReadGlobalShaderConstant(const char* name, std::uint32_t& size, const void*& data)
{
    NiD3DShaderFactory* factory = D3DShaderFactorySingleton();
    NiD3DGlobalConstantEntry* entry = factory ? factory->LookUpGlobal(name) : nullptr;
    // For an unknown name, size and data keep what the caller had in them.
    if (!entry)
    {
        return false;
    }
    size = entry->GetBufferSize();
    data = entry->GetData();
    return true;
}

bool WriteGlobalShaderConstant(const char* name, std::uint32_t size, const void* data)
{
    NiD3DShaderFactory* factory = D3DShaderFactorySingleton();
    NiD3DGlobalConstantEntry* entry = factory ? factory->LookUpGlobal(name) : nullptr;
    // Writing does not create a constant; the name has to be registered first.
    if (!entry)
    {
        return false;
    }
    entry->StoreValue(size, data);
    return true;
}

NiD3DGlobalConstantEntry* LookUpGlobalShaderConstant(const char* name)
{
    NiD3DShaderFactory* factory = D3DShaderFactorySingleton();
    return factory ? factory->LookUpGlobal(name) : nullptr;
}
