/*
 * Loads binary shader files from a list of folders into one library, looks shaders up by name, and
 * keeps two process-wide values: a registration count and a started flag. Create runs
 * LoadNSBShaders on each folder, which hands every shader that loads to InsertShader; that stores
 * it and merges its description into the library's. ShaderFor later finds the stored shader and
 * asks it for a Direct3D one. RegisterNSBShaderLibrary enters the start and stop functions in the
 * registry, and they touch only the flag, not any library.
 */
#include "engine/shaderlibs/NSBShaderLibrary.h"

#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/shaders/NiD3DShader.h"
#include "engine/renderer/shaders/ShaderUtilities.h"
#include "engine/shaderlibs/ShaderFileSearch.h"
#include "platform/win32/DebugOutput.h"
#include "platform/win32/TextEncoding.h"

namespace
{
std::int32_t s_iRegistrations = 0;
bool s_bStarted = false;

// The file's name without folder or extension, narrowed for comparison with shader names.
std::string BaseName(const std::wstring& path)
{
    // The folder is cut off before the dot is looked for, so a dot in a folder name can't be taken
    // for the start of the extension. Only the last dot counts: "a.b/Glow.v2.nsb" gives "Glow.v2".
    const std::size_t separator = path.find_last_of(L"\\/");
    std::wstring name = separator == std::wstring::npos ? path : path.substr(separator + 1);
    const std::size_t point = name.find_last_of(L'.');
    if (point != std::wstring::npos)
    {
        name.resize(point);
    }
    return win32::WideToCp1252(name);
}

std::string Printable(const std::wstring& path)
{
    return win32::WideToUtf8(path);
}
} // namespace

NSBShaderLibrary::NSBShaderLibrary() : NiD3DShaderLibrary("NSBShaderLib") {}

NSBShaderLibrary::~NSBShaderLibrary()
{
    OutputDebugStringA("Releasing Binary Shaders!\n");
    m_kShaders.clear();
}

NSBShaderLibrary* NSBShaderLibrary::Create(std::int32_t directoryCount, const char* directories[], bool recurse)
{
    // Engine objects are handed out unreferenced: the factory's registration takes the first one.
    auto* library = new NSBShaderLibrary;
    // A null array skips the loop, which leaves the library empty and makes the result null. A
    // null entry is searched as an empty folder name. A folder that fails is traced, and the
    // following ones are still loaded.
    for (std::int32_t i = 0; directories && i < directoryCount; ++i)
    {
        const char* directory = directories[i] ? directories[i] : "";
        if (!library->LoadNSBShaders(directory, recurse))
        {
            library->m_kTrace.Add("LoadNSBShaders failed on %s\n", directory);
        }
    }
    // The library has no reference yet, so it is deleted directly. Its trace lines go with it, and
    // the caller can't read them after a null result.
    if (library->m_kShaders.empty())
    {
        delete library;
        return nullptr;
    }
    return library;
}

bool NSBShaderLibrary::LoadNSBShaders(const char* directory, bool recurse)
{
    ShaderFileList files;
    FindShaderFiles(directory, ".NSB", recurse, files);
    bool loaded = false;
    bool failed = false;
    for (const std::wstring& path : files.Paths())
    {
        const std::string base = BaseName(path);
        const std::string shown = Printable(path);
        // Compares the file's name with the names of the shaders already held, before the file is
        // opened. A file whose inner name differs from its file name passes here and meets the
        // second name check in InsertShader. A skipped file counts neither as loaded nor as
        // failed.
        if (GetNSBShader(base.c_str()))
        {
            m_kTrace.Add("%s (%s) already loaded?\n", base.c_str(), shown.c_str());
            continue;
        }
        m_kTrace.Add("Attempting to load %s\n", shown.c_str());
        NSBShaderPtr shader = new NSBShader;
        if (shader->Load(path))
        {
            m_kTrace.Add("Loaded %s\n", shown.c_str());
            InsertShader(shader);
            loaded = true;
        }
        else
        {
            m_kTrace.Add("Failed to load %s\n", shown.c_str());
            m_kTrace.Add("    %s\n", shader->GetLoadError().c_str());
            failed = true;
        }
    }
    // A folder with no files succeeds, and so does one with some loaded and some failed files. Two
    // failures and no load give false.
    return loaded || !failed;
}

bool NSBShaderLibrary::InsertShader(NSBShader* shader)
{
    if (!shader)
    {
        return false;
    }
    if (GetNSBShader(shader->GetName().c_str()))
    {
        m_kTrace.Add("Shader %s already in list??\n", shader->GetName().c_str());
        return false;
    }
    m_kShaders.push_back(shader);
    // The library description is made with the first shader inserted, so a library without shaders
    // has none from here.
    if (!LibraryDescription())
    {
        ReplaceLibraryDescription(new NiShaderLibraryDesc);
    }
    NiShaderLibraryDesc* library = LibraryDescription();
    NiShaderDesc* description = shader->BuildDescription();
    library->AppendShaderDescription(description);
    // Both ends of the shader's version ranges are passed on, for pixel, vertex and user versions
    // alike, so that the library's description takes account of the whole span.
    library->IncludePixelShaderVersion(description->LowestPixelShaderVersion());
    library->IncludePixelShaderVersion(description->HighestPixelShaderVersion());
    library->IncludeVertexShaderVersion(description->LowestVertexShaderVersion());
    library->IncludeVertexShaderVersion(description->HighestVertexShaderVersion());
    library->IncludeUserVersion(description->LowestUserVersion());
    library->IncludeUserVersion(description->HighestUserVersion());
    library->AllowPlatforms(description->PlatformMask());
    return true;
}

NSBShader* NSBShaderLibrary::GetNSBShader(const char* name) const
{
    if (!name)
    {
        return nullptr;
    }
    for (const NSBShaderPtr& shader : m_kShaders)
    {
        // The comparison is exact, including case, and walks the shaders in the order they were
        // inserted.
        if (shader->GetName() == name)
        {
            return shader;
        }
    }
    return nullptr;
}

NiShader* NSBShaderLibrary::ShaderFor(NiD3DRendererServices* renderer, const char* name, std::uint32_t implementation)
{
    NSBShader* shader = GetNSBShader(name);
    return shader ? shader->GetD3DShader(renderer, implementation) : nullptr;
}

bool CreateNSBShaderLibrary(NiRenderer* renderer, std::int32_t directoryCount, const char* directories[], bool recurse,
                            NSBShaderLibrary*& library)
{
    library = NSBShaderLibrary::Create(directoryCount, directories, recurse);
    if (library)
    {
        // The cast yields null when the renderer is not a Direct3D one, and the library is then
        // attached to null but still returned.
        library->AttachRenderer(dynamic_cast<NiD3DRendererServices*>(renderer));
    }
    return library != nullptr;
}

void StartNSBShaderLibrary()
{
    s_bStarted = true;
}

void StopNSBShaderLibrary()
{
    s_bStarted = false;
}

void RegisterNSBShaderLibrary()
{
    // The count is tested before it is raised: three calls leave it at 3 with a single registry
    // entry.
    if (s_iRegistrations++ == 0)
    {
        LibraryLifecycleRegistry::Add(&StartNSBShaderLibrary, &StopNSBShaderLibrary);
    }
}

std::int32_t GetNSBShaderLibraryRegistrationCount()
{
    return s_iRegistrations;
}

bool IsNSBShaderLibraryStarted()
{
    return s_bStarted;
}
