#include "engine/shaderlibs/nsf/NSFCompiler.h"

#include "engine/main/core/NiMemStream.h"
#include "engine/main/render/NiShaderFactory.h"
#include "engine/shaderlibs/ShaderFileSearch.h"
#include "engine/shaderlibs/nsf/NSFParseContext.h"
#include "engine/shaderlibs/nsf/NSFParser.h"
#include "engine/shaderlibs/nsf/NSFScanner.h"
#include "platform/win32/SafeFileWriter.h"
#include "platform/win32/TextEncoding.h"

namespace
{
// Drive and folder of the path with their closing separator ("" for a bare file name).
std::wstring FolderOf(const std::wstring& path)
{
    const std::size_t separator = path.find_last_of(L"\\/:");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

// The shader's file, put in place whole. The text files are the source: a file lost to a power
// cut is written again at the next start, so the run does not wait for the disk.
bool WriteShader(const NSBShader& shader, const std::wstring& target)
{
    NiMemStream bytes;
    if (!shader.SaveBinary(bytes))
    {
        return false;
    }
    win32::SafeFileWriter writer(target);
    writer.SkipDiskSync();
    return writer.Open() && writer.Write(bytes.GetBuffer(), bytes.GetSize()) && writer.Commit();
}

std::uint32_t CompileFiles(const ShaderFileList& files)
{
    NSFScanner scanner;
    NSFResetScanner(scanner);
    NSFParseContext context(scanner);
    std::uint32_t written = 0;
    for (const std::wstring& path : files.Paths())
    {
        if (NSFParseFile(context, path) != 0)
        {
            continue;
        }
        const std::wstring folder = FolderOf(path);
        for (const auto& parsed : context.ParsedShaders())
        {
            NSBShader* shader = parsed->GetShader();
            const std::wstring target = folder + win32::Cp1252ToWide(shader->GetName()) + L".NSB";
            if (WriteShader(*shader, target))
            {
                ++written;
            }
            else
            {
                ShaderErrorReport(1, 0, "* ERROR: %s\n    Failed to write %s\n", win32::WideToUtf8(path).c_str(),
                                  win32::WideToUtf8(target).c_str());
            }
        }
        context.ClearParsedShaders();
    }
    NSFResetScanner(scanner);
    return written;
}
} // namespace

std::uint32_t CompileNSFDirectory(const char* directory, bool recurse)
{
    ShaderFileList files;
    FindShaderFiles(directory, ".NSF", recurse, files);
    return CompileFiles(files);
}

std::uint32_t CompileNSFDirectory(const std::wstring& directory, bool recurse)
{
    ShaderFileList files;
    FindShaderFiles(directory, ".NSF", recurse, files);
    return CompileFiles(files);
}
