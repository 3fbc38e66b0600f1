#pragma once
// The program factory (one per process while a renderer is bound): the directories program files
// are searched in, newest first, and the programs already built, by name, so that a program
// several passes use is built once. Also the creator registry by file extension.
#include "engine/main/core/NiRefObject.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

class NiD3DPixelShader;
class NiD3DShaderProgramCreator;
class NiD3DVertexShader;

class NiD3DShaderProgramFactory : public NiRefObject
{
public:
    // The process's factory, or null; made and dropped with the renderer's binding.
    static NiD3DShaderProgramFactory* Instance();
    static void MakeInstance();
    static void DropInstance();

    ~NiD3DShaderProgramFactory() override;

    // Every '/' is stored as '\\'; a directory equal to a listed one ignoring case is not added
    // again. Null or empty does nothing.
    void PushProgramDirectory(const char* directory);
    void DropProgramDirectory(const char* directory);
    void DropAllProgramDirectories();
    // The directories newest first; the position is opaque to callers.
    const char* BeginProgramDirectoryWalk(void*& position) const;
    const char* ContinueProgramDirectoryWalk(void*& position) const;

    NiD3DVertexShader* LookUpVertexProgram(const char* name) const;
    NiD3DPixelShader* LookUpPixelProgram(const char* name) const;
    // Keyed by the program's name; null or nameless is ignored. The maps hold no reference.
    void RememberVertexProgram(NiD3DVertexShader* program);
    void RememberPixelProgram(NiD3DPixelShader* program);
    // The entry of the program's name goes, when it is that program.
    void ForgetVertexProgram(NiD3DVertexShader* program);
    void ForgetPixelProgram(NiD3DPixelShader* program);
    std::size_t VertexProgramCount() const { return m_kVertexPrograms.size(); }
    std::size_t PixelProgramCount() const { return m_kPixelPrograms.size(); }

private:
    std::list<std::string> m_kDirectories;
    std::unordered_map<std::string, NiD3DVertexShader*> m_kVertexPrograms;
    std::unordered_map<std::string, NiD3DPixelShader*> m_kPixelPrograms;
};

// The creator registry: lower-case extensions without the dot. False for a null extension or one
// with a dot; a later creator for an extension replaces the earlier.
bool MapExtensionToCreator(const char* extension, NiD3DShaderProgramCreator* creator);
void UnmapCreator(NiD3DShaderProgramCreator* creator);
void DropCreatorMap();
// By the file's extension, or the whole name when it has none ("hlsl"); null when none fits.
NiD3DShaderProgramCreator* CreatorForFile(const char* file);

// The path to open for a program file: the name as given when it opens, else its file name and
// extension in each program directory, newest first.
bool LocateProgramFile(const char* file, std::string& path);

// The program of that name when one was built, else built by the creator of the file's kind.
NiD3DVertexShader* ObtainVertexProgram(const char* file, const char* name, const char* entry, const char* target,
                                       IDirect3DVertexDeclaration9* declaration, std::uint32_t usage, bool software);
NiD3DPixelShader* ObtainPixelProgram(const char* file, const char* name, const char* entry, const char* target);
// The program's Direct3D shader, made again from its kept code when it is missing.
bool EnsureVertexProgramReady(NiD3DVertexShader* program);
bool EnsurePixelProgramReady(NiD3DPixelShader* program);
