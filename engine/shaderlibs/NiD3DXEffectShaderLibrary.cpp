/*
 * Keeps a set of loaded effect files and answers shader requests from a name map. Loading runs
 * from the folder search through the effect factory into InsertFile, which takes a hold on the
 * file, merges its shader descriptions into one library description and records its names. A
 * request goes the other way: the name selects a file, and the file supplies the shader for the
 * wanted implementation. The renderer has to be attached before files are loaded, because the
 * factory that opens them works for the renderer it was last given.
 */
#include "engine/shaderlibs/NiD3DXEffectShaderLibrary.h"

#include "engine/main/render/NiRenderer.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/shaders/ShaderUtilities.h"
#include "engine/shaderlibs/NiD3DXEffectFactory.h"
#include "engine/shaderlibs/NiD3DXEffectFile.h"
#include "engine/shaderlibs/ShaderFileSearch.h"
#include "platform/win32/TextEncoding.h"

#include <algorithm>

NiD3DXEffectShaderLibrary::NiD3DXEffectShaderLibrary() : NiD3DShaderLibrary("NiD3DXEffectShaderLib") {}

NiD3DXEffectShaderLibrary::~NiD3DXEffectShaderLibrary()
{
    // The map holds plain pointers to the same files, so it is emptied before any of them is
    // deleted.
    m_kNames.clear();
    for (NiD3DXEffectFile* file : m_kFiles)
    {
        // InsertFile took one hold per file and this gives it back. The file is deleted only when
        // no hold is left, so one that is still held elsewhere survives.
        if (file->DropLibraryHold() == 0)
        {
            delete file;
        }
    }
    m_kFiles.clear();
}

void NiD3DXEffectShaderLibrary::AttachRenderer(NiD3DRendererServices* renderer)
{
    // ShaderFor attaches its renderer on every request, so this early return keeps an ordinary
    // lookup from binding the factory again.
    if (renderer == AttachedRenderer())
    {
        return;
    }
    NiD3DShaderLibrary::AttachRenderer(renderer);
    NiD3DXEffectFactory::Instance();
    NiD3DXEffectFactory::UseRenderer(renderer);
}

NiShader* NiD3DXEffectShaderLibrary::ShaderFor(NiD3DRendererServices* renderer, const char* name,
                                               std::uint32_t implementation)
{
    // A request for a different renderer rebinds the library and the factory before the file is
    // asked for its shader.
    AttachRenderer(renderer);
    NiD3DXEffectFile* file = FileFor(name);
    return file ? file->ShaderFor(renderer, name, implementation) : nullptr;
}

NiD3DXEffectFile* NiD3DXEffectShaderLibrary::FileFor(const char* name) const
{
    // Looking up a null name would build a std::string from a null pointer, which is undefined.
    // Other names must match exactly, including case.
    if (!name)
    {
        return nullptr;
    }
    const auto found = m_kNames.find(name);
    return found == m_kNames.end() ? nullptr : found->second;
}

bool NiD3DXEffectShaderLibrary::LoadD3DXEffectFiles(const char* directory, bool recurse)
{
    ShaderFileList files;
    FindEffectFiles(directory, recurse, files, &m_kTrace);
    // Files are inserted in the order the search lists them. That order matters when two files
    // share a name, since the later one takes over the map entry.
    for (const std::wstring& path : files.Paths())
    {
        // The shader factories take narrow names in the program's code page, as the file layer reads them.
        const std::string name = win32::WideToCp1252(path);
        m_kTrace.Add("Attempting to load %s\n", name.c_str());
        NiD3DXEffectFile* file = NiD3DXEffectFactory::ObtainFile(name.c_str());
        if (file)
        {
            m_kTrace.Add("Loaded %s\n", name.c_str());
            InsertFile(file);
        }
        else
        {
            m_kTrace.Add("Failed to load %s\n", name.c_str());
        }
    }
    // True even when nothing was found or every file failed; callers that need to know look at
    // Files(), as the creation function below does.
    return true;
}

bool NiD3DXEffectShaderLibrary::InsertFile(NiD3DXEffectFile* file)
{
    if (!file)
    {
        return false;
    }
    // The same file object can come back from the factory, for instance when a folder is loaded
    // twice. Refusing it keeps one hold per entry, matching the single drop in the destructor, and
    // avoids listing its shaders twice.
    if (std::find(m_kFiles.begin(), m_kFiles.end(), file) != m_kFiles.end())
    {
        m_kTrace.Add("File %s already in list??\n", file->GetName().c_str());
        return false;
    }
    m_kFiles.push_back(file);
    file->AddLibraryHold();
    // The library description is made with the first file and shared by the later ones, which add
    // to it.
    if (!LibraryDescription())
    {
        ReplaceLibraryDescription(new NiShaderLibraryDesc);
    }
    NiShaderLibraryDesc* library = LibraryDescription();
    for (const NiD3DXEffectTechniqueSetPtr& set : file->TechniqueSets())
    {
        NiShaderDesc* description = set->ShaderDescription(file->Attributes());
        library->AppendShaderDescription(description);
        // Both ends of each shader's version range are passed on, so the library's summary takes
        // in the whole span and not just one end.
        library->IncludePixelShaderVersion(description->LowestPixelShaderVersion());
        library->IncludePixelShaderVersion(description->HighestPixelShaderVersion());
        library->IncludeVertexShaderVersion(description->LowestVertexShaderVersion());
        library->IncludeVertexShaderVersion(description->HighestVertexShaderVersion());
        library->IncludeUserVersion(description->LowestUserVersion());
        library->IncludeUserVersion(description->HighestUserVersion());
        library->AllowPlatforms(description->PlatformMask());
        // Requests come by shader name; a technique is found by its own name as well.
        m_kNames[set->GetName()] = file;
        for (std::uint32_t i = 0; i < set->GetSlotCount(); ++i)
        {
            // Slots may be empty, so a set can have more slots than techniques. If files A and
            // then B both provide one name, the map answers with B, though the descriptions of
            // both stay listed.
            if (NiD3DXEffectTechnique* technique = set->TechniqueAt(i))
            {
                m_kNames[technique->GetName()] = file;
            }
        }
    }
    return true;
}

bool CreateD3DXEffectShaderLibrary(NiRenderer* renderer, std::int32_t directoryCount, const char* directories[],
                                   bool recurse, NiD3DXEffectShaderLibrary*& library)
{
    // The cast gives null for a null renderer or one without these services, and the overload
    // below turns that into false.
    return CreateD3DXEffectShaderLibrary(dynamic_cast<NiD3DRendererServices*>(renderer), directoryCount, directories,
                                         recurse, library);
}

bool CreateD3DXEffectShaderLibrary(NiD3DRendererServices* services, std::int32_t directoryCount,
                                   const char* directories[], bool recurse, NiD3DXEffectShaderLibrary*& library)
{
    // Cleared first, so every failing return leaves the caller with null.
    library = nullptr;
    if (!services)
    {
        return false;
    }
    auto* created = new NiD3DXEffectShaderLibrary;
    // Attached before the loop, because loading goes through the factory that this call binds to
    // the renderer.
    created->AttachRenderer(services);
    // A null folder array or a count of zero or less loads nothing and ends in the empty case
    // below.
    for (std::int32_t i = 0; directories && i < directoryCount; ++i)
    {
        created->LoadD3DXEffectFiles(directories[i], recurse);
    }
    if (created->Files().empty())
    {
        delete created;
        return false;
    }
    library = created;
    return true;
}
