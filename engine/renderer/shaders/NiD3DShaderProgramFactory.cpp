/*
 * Keeps the shader programs already built under their names, finds program files on disk, and
 * picks the creator that builds a file by its extension. ObtainVertexProgram and
 * ObtainPixelProgram tie these together: a look-up by name, then CreatorForFile, then the
 * creator's build, and the result goes into the factory's map. The factory instance and the
 * creator registry are separate process-wide state, so both MakeInstance and MapExtensionToCreator
 * must have run before a new program can be obtained. The Ensure functions later remake a
 * program's missing Direct3D shader through the creator that owns it.
 */
#include "engine/renderer/shaders/NiD3DShaderProgramFactory.h"

#include "engine/main/core/NiFile.h"
#include "engine/main/core/PathParts.h"
#include "engine/main/render/NiShaderFactory.h"
#include "engine/renderer/shaders/NiD3DShaderProgram.h"
#include "engine/renderer/shaders/NiD3DShaderProgramCreator.h"

#include <algorithm>
#include <map>
#include <memory>
#include <strings.h>

namespace
{
NiD3DShaderProgramFactory* s_pkFactory = nullptr;
// Holds plain pointers: dropping the map or an entry leaves the creator itself alive.
std::unique_ptr<std::map<std::string, NiD3DShaderProgramCreator*>> s_kCreators;

// A trailing separator is kept, so "fx" and "fx\" count as two directories, while "fx/" and "fx\"
// are one.
std::string Normalised(const char* directory)
{
    std::string text(directory);
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Only A to Z change, whatever the locale: 'H' is 72 and becomes 104, 'h'. Registration and
// look-up must both use this, or their keys would not meet.
std::string Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}
} // namespace

// No reference is added for the caller.
NiD3DShaderProgramFactory* NiD3DShaderProgramFactory::Instance()
{
    return s_pkFactory;
}

void NiD3DShaderProgramFactory::MakeInstance()
{
    if (!s_pkFactory)
    {
        s_pkFactory = new NiD3DShaderProgramFactory;
        s_pkFactory->IncRefCount();
    }
}

void NiD3DShaderProgramFactory::DropInstance()
{
    if (NiD3DShaderProgramFactory* factory = s_pkFactory)
    {
        // Cleared before the release, so that Instance() already answers null while the destructor
        // runs. If others still hold references, the object lives on but is no longer the
        // process's factory.
        s_pkFactory = nullptr;
        factory->DecRefCount();
    }
}

NiD3DShaderProgramFactory::~NiD3DShaderProgramFactory()
{
    // Covers a last release that did not come through DropInstance; the pointer would otherwise
    // outlive the object.
    if (s_pkFactory == this)
    {
        s_pkFactory = nullptr;
    }
}

void NiD3DShaderProgramFactory::PushProgramDirectory(const char* directory)
{
    if (!directory || !*directory)
    {
        return;
    }
    const std::string text = Normalised(directory);
    for (const std::string& listed : m_kDirectories)
    {
        if (SameIgnoringCase(listed, text))
        {
            // The listed directory keeps its place: after pushing A, then B, then A again, B is
            // still searched first.
            return;
        }
    }
    m_kDirectories.push_front(text);
}

void NiD3DShaderProgramFactory::DropProgramDirectory(const char* directory)
{
    if (!directory || !*directory)
    {
        return;
    }
    const std::string text = Normalised(directory);
    for (auto it = m_kDirectories.begin(); it != m_kDirectories.end(); ++it)
    {
        if (SameIgnoringCase(*it, text))
        {
            m_kDirectories.erase(it);
            // PushProgramDirectory admits no duplicates, so one removal is enough, and the erased
            // iterator must not be advanced.
            return;
        }
    }
}

void NiD3DShaderProgramFactory::DropAllProgramDirectories()
{
    m_kDirectories.clear();
}

// The position is the address of the listed string. List nodes do not move, so directories may be
// pushed during a walk; a returned text lasts until its directory is dropped.
const char* NiD3DShaderProgramFactory::BeginProgramDirectoryWalk(void*& position) const
{
    position = nullptr;
    if (m_kDirectories.empty())
    {
        return nullptr;
    }
    position = const_cast<std::string*>(&m_kDirectories.front());
    return m_kDirectories.front().c_str();
}

const char* NiD3DShaderProgramFactory::ContinueProgramDirectoryWalk(void*& position) const
{
    // Finds the current string again by address at each step. A position that matches no listed
    // string ends the walk instead of being followed.
    for (auto it = m_kDirectories.begin(); position && it != m_kDirectories.end(); ++it)
    {
        if (&*it == position)
        {
            ++it;
            position = it == m_kDirectories.end() ? nullptr : const_cast<std::string*>(&*it);
            return position ? it->c_str() : nullptr;
        }
    }
    position = nullptr;
    return nullptr;
}

NiD3DVertexShader* NiD3DShaderProgramFactory::LookUpVertexProgram(const char* name) const
{
    // A null name must not reach find, which would build a std::string from it.
    const auto found = name ? m_kVertexPrograms.find(name) : m_kVertexPrograms.end();
    return found == m_kVertexPrograms.end() ? nullptr : found->second;
}

NiD3DPixelShader* NiD3DShaderProgramFactory::LookUpPixelProgram(const char* name) const
{
    const auto found = name ? m_kPixelPrograms.find(name) : m_kPixelPrograms.end();
    return found == m_kPixelPrograms.end() ? nullptr : found->second;
}

void NiD3DShaderProgramFactory::RememberVertexProgram(NiD3DVertexShader* program)
{
    if (program && program->ProgramName())
    {
        // A later program of the same name replaces the earlier entry without releasing it. As the
        // map owns nothing, a program has to be forgotten before it is destroyed.
        m_kVertexPrograms[program->ProgramName()] = program;
    }
}

void NiD3DShaderProgramFactory::RememberPixelProgram(NiD3DPixelShader* program)
{
    if (program && program->ProgramName())
    {
        m_kPixelPrograms[program->ProgramName()] = program;
    }
}

// The program must not be null, and its name must still be the one it was remembered under, since
// the entry is found by that name.
void NiD3DShaderProgramFactory::ForgetVertexProgram(NiD3DVertexShader* program)
{
    const auto found =
        program->ProgramName() ? m_kVertexPrograms.find(program->ProgramName()) : m_kVertexPrograms.end();
    // The pointer is compared too: if a newer program has taken the name, forgetting the older one
    // must leave the newer entry in place.
    if (found != m_kVertexPrograms.end() && found->second == program)
    {
        m_kVertexPrograms.erase(found);
    }
}

void NiD3DShaderProgramFactory::ForgetPixelProgram(NiD3DPixelShader* program)
{
    const auto found = program->ProgramName() ? m_kPixelPrograms.find(program->ProgramName()) : m_kPixelPrograms.end();
    if (found != m_kPixelPrograms.end() && found->second == program)
    {
        m_kPixelPrograms.erase(found);
    }
}

bool MapExtensionToCreator(const char* extension, NiD3DShaderProgramCreator* creator)
{
    // CreatorForFile cuts its key after the last dot, so an extension registered as ".hlsl" could
    // not match a file.
    if (!extension || std::string(extension).find('.') != std::string::npos)
    {
        return false;
    }
    if (!s_kCreators)
    {
        s_kCreators = std::make_unique<std::map<std::string, NiD3DShaderProgramCreator*>>();
    }
    (*s_kCreators)[Lowered(extension)] = creator;
    return true;
}

void UnmapCreator(NiD3DShaderProgramCreator* creator)
{
    if (!s_kCreators)
    {
        return;
    }
    // One creator may serve several extensions, so every entry that points to it goes. Call this
    // before the creator is destroyed.
    std::erase_if(*s_kCreators, [creator](const auto& pair) { return pair.second == creator; });
}

void DropCreatorMap()
{
    s_kCreators.reset();
}

NiD3DShaderProgramCreator* CreatorForFile(const char* file)
{
    if (!file || !*file || !s_kCreators)
    {
        return nullptr;
    }
    const std::string name(file);
    const std::size_t dot = name.rfind('.');
    const std::size_t separator = name.find_last_of("/\\");
    // A dot counts only after the last separator. "fx\water.HLSL" gives the key "hlsl"; in
    // "lib.v2/basic" the dot belongs to the folder, so the whole name is the key.
    const bool hasExtension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    const std::string key = Lowered(hasExtension ? name.substr(dot + 1) : name);
    const auto found = s_kCreators->find(key);
    return found == s_kCreators->end() ? nullptr : found->second;
}

// The path is written only on success; on false it keeps what the caller had in it.
bool LocateProgramFile(const char* file, std::string& path)
{
    if (!file)
    {
        return false;
    }
    if (FileAccessible(file, NiFile::READ_ONLY))
    {
        path = file;
        return true;
    }
    NiD3DShaderProgramFactory* factory = NiD3DShaderProgramFactory::Instance();
    if (!factory)
    {
        ShaderErrorReport(1, 0, "No valid shader program factory\n");
        return false;
    }
    PathParts parts;
    // Only the file name and extension are carried into the search: "fx\water.hlsl" is tried in
    // directory "shaders" as "shaders\water.hlsl", without "fx".
    SplitPathIntoParts(file, parts);
    void* position = nullptr;
    for (const char* directory = factory->BeginProgramDirectoryWalk(position); directory;
         directory = factory->ContinueProgramDirectoryWalk(position))
    {
        const std::string folder(directory);
        // Keeps back() below from being called on an empty string.
        if (folder.empty())
        {
            ShaderErrorReport(1, 0, "Invalid or no shader program directory\n");
            continue;
        }
        const char last = folder.back();
        std::string candidate = folder;
        if (last != '/' && last != '\\')
        {
            candidate += '\\';
        }
        candidate += parts.m_kFname + parts.m_kExt;
        if (FileAccessible(candidate.c_str(), NiFile::READ_ONLY))
        {
            path = candidate;
            return true;
        }
        // Reported for each directory that lacks the file, even when a later one has it, so this
        // message alone does not mean the search failed.
        ShaderErrorReport(1, 1, "Shader program file not found %s in directory %s\n", file, directory);
    }
    return false;
}

NiD3DVertexShader* ObtainVertexProgram(const char* file, const char* name, const char* entry, const char* target,
                                       IDirect3DVertexDeclaration9* declaration, std::uint32_t usage, bool software)
{
    NiD3DShaderProgramFactory* factory = NiD3DShaderProgramFactory::Instance();
    if (!factory || !file || !*file)
    {
        return nullptr;
    }
    // The name alone decides: an existing program is returned even if the file, entry, target,
    // declaration or usage differ from those it was built with. A null name finds nothing and goes
    // on to a build.
    if (NiD3DVertexShader* existing = factory->LookUpVertexProgram(name))
    {
        return existing;
    }
    NiD3DShaderProgramCreator* creator = CreatorForFile(file);
    if (!creator)
    {
        return nullptr;
    }
    NiD3DVertexShader* program =
        creator->BuildVertexProgramFromFile(file, name, entry, target, declaration, usage, software);
    // A failed build gives null, which is not remembered, so the next request tries again.
    factory->RememberVertexProgram(program);
    return program;
}

NiD3DPixelShader* ObtainPixelProgram(const char* file, const char* name, const char* entry, const char* target)
{
    NiD3DShaderProgramFactory* factory = NiD3DShaderProgramFactory::Instance();
    if (!factory || !file || !*file)
    {
        return nullptr;
    }
    // As for vertex programs, a match by name ignores the other arguments, so different programs
    // need different names.
    if (NiD3DPixelShader* existing = factory->LookUpPixelProgram(name))
    {
        return existing;
    }
    NiD3DShaderProgramCreator* creator = CreatorForFile(file);
    if (!creator)
    {
        return nullptr;
    }
    NiD3DPixelShader* program = creator->BuildPixelProgramFromFile(file, name, entry, target);
    factory->RememberPixelProgram(program);
    return program;
}

// Does nothing when the Direct3D shader is present, so it can be called before each use. A program
// without an owning creator cannot be remade and answers false.
bool EnsureVertexProgramReady(NiD3DVertexShader* program)
{
    if (!NiD3DShaderProgramFactory::Instance() || !program)
    {
        return false;
    }
    if (program->DeviceShader())
    {
        return true;
    }
    NiD3DShaderProgramCreator* creator = program->OwningCreator();
    return creator && creator->RebuildVertexProgram(program);
}

// The factory is only tested for existence here; the rebuild itself goes to the program's own
// creator.
bool EnsurePixelProgramReady(NiD3DPixelShader* program)
{
    if (!NiD3DShaderProgramFactory::Instance() || !program)
    {
        return false;
    }
    if (program->DeviceShader())
    {
        return true;
    }
    NiD3DShaderProgramCreator* creator = program->OwningCreator();
    return creator && creator->RebuildPixelProgram(program);
}
