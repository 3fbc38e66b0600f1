/*
 * Turns a list of shader folders into registered shader libraries. The folders go to the program
 * factory, the parsers run over them, and then the libraries are created over them. The last two
 * steps work through callbacks: each installs its own, RunParser or CreateShaderLibrary, before it
 * hands out the names of its list, and the callback picks the creator by that name. Parsers run
 * first because the binary library reads what they write.
 */
#include "base/graphic/shaders/ShaderHelper.h"

#include "engine/main/render/NiShaderFactory.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"
#include "engine/renderer/shaders/NiD3DShaderProgramFactory.h"
#include "engine/shaderlibs/NSBShaderLibrary.h"
#include "engine/shaderlibs/NiD3DXEffectShaderLibrary.h"
#include "engine/shaderlibs/nsf/NSFCompiler.h"

#include <cstring>
#include <memory>

namespace
{
// Names are compared as the 260-character buffers they are copied into.
bool NameContains(const char* name, const char* word)
{
    if (!name)
    {
        return false;
    }
    char buffer[260];
    // strncpy writes no terminator when the name fills all 259 characters, so the last byte is set
    // by hand. A word that lies beyond that point is not found.
    std::strncpy(buffer, name, sizeof(buffer) - 1);
    buffer[sizeof(buffer) - 1] = '\0';
    return std::strstr(buffer, word) != nullptr;
}

void PushProgramDirectories(const std::vector<std::string>& folders)
{
    NiD3DShaderProgramFactory* programs = NiD3DShaderProgramFactory::Instance();
    if (!programs)
    {
        return;
    }
    for (const std::string& folder : folders)
    {
        if (!folder.empty())
        {
            programs->PushProgramDirectory(folder.c_str());
        }
    }
}
} // namespace

bool ShaderHelper::SetupShaderSystem(const std::vector<std::string>& folders)
{
    PushProgramDirectories(folders);
    RunShaderParsers(folders);
    RegisterShaderLibraries(folders);
    return true;
}

bool ShaderHelper::ResetShaderSystem(const std::vector<std::string>& folders)
{
    NiD3DShaderProgramFactory* programs = NiD3DShaderProgramFactory::Instance();
    if (!programs)
    {
        return false;
    }
    programs->DropAllProgramDirectories();
    // A missing shader factory only skips this clearing; the set-up below still runs. The program
    // factory was tested earlier, before anything was dropped.
    if (NiShaderFactory* factory = NiShaderFactory::GetInstance())
    {
        factory->EmptyShaderCache();
        factory->DropAllLibraries();
    }
    return SetupShaderSystem(folders);
}

bool ShaderHelper::RunShaderParsers(const std::vector<std::string>& folders)
{
    // Has to be in place before the first RunShaderParser call. The results of those calls are not
    // looked at, so one failing folder does not stop the others.
    SetShaderParserCallback(&ShaderHelper::RunParser);
    for (const char* const* parser = kParsers; *parser && **parser; ++parser)
    {
        for (const std::string& folder : folders)
        {
            if (!folder.empty())
            {
                RunShaderParser(*parser, folder.c_str(), true);
            }
        }
    }
    return true;
}

bool ShaderHelper::RegisterShaderLibraries(const std::vector<std::string>& folders)
{
    SetShaderLibraryCallback(&ShaderHelper::CreateShaderLibrary);
    std::vector<const char*> entries;
    entries.reserve(folders.size());
    for (const std::string& folder : folders)
    {
        // An empty folder keeps its place as a null, so the count passed on matches the list. The
        // pointers borrow the strings in folders, which must stay unchanged until the loop below
        // is done.
        entries.push_back(folder.empty() ? nullptr : folder.c_str());
    }
    PushProgramDirectories(folders);
    for (const char* const* library = kLibraries; *library && **library; ++library)
    {
        LoadAndRegisterShaderLibrary(*library, static_cast<std::int32_t>(entries.size()), entries.data(), true);
    }
    return true;
}

std::uint32_t ShaderHelper::RunParser(const char* libraryName, NiRenderer*, const char* folder, bool recurse)
{
    if (!NameContains(libraryName, "NSFParserLib"))
    {
        return 0;
    }
    return CompileNSFDirectory(folder, recurse);
}

bool ShaderHelper::CreateShaderLibrary(const char* libraryName, NiRenderer* renderer, std::int32_t folderCount,
                                       const char* folders[], bool recurse, NiShaderLibrary*& library)
{
    // Cleared first, so a name that neither branch knows leaves no stale pointer with the caller.
    library = nullptr;
    if (NameContains(libraryName, "NSBShaderLib"))
    {
        // A local of the derived type receives the result. It is handed out through library even
        // when made is false.
        NSBShaderLibrary* binary = nullptr;
        const bool made = CreateNSBShaderLibrary(renderer, folderCount, folders, recurse, binary);
        library = binary;
        return made;
    }
    if (NameContains(libraryName, "NiD3DXEffectShaderLib"))
    {
        NiD3DXEffectShaderLibrary* effects = nullptr;
        const bool made = CreateD3DXEffectShaderLibrary(renderer, folderCount, folders, recurse, effects);
        library = effects;
        return made;
    }
    return false;
}
