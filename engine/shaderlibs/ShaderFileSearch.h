#pragma once
// Finding shader files by extension in a folder and, on request, its subfolders, in the order
// the folder lists them (each subfolder's files where the subfolder was met). Paths are kept
// wide: folder names given narrow are read as Windows-1252 once, file names never narrowed.
#include <cstdint>
#include <string>
#include <vector>

class ShaderLoadTrace;

class ShaderFileList
{
public:
    void Append(const std::wstring& path) { m_kPaths.push_back(path); }
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_kPaths.size()); }
    const std::wstring& PathAt(std::uint32_t index) const { return m_kPaths[index]; }
    const std::vector<std::wstring>& Paths() const { return m_kPaths; }
    void Clear() { m_kPaths.clear(); }

private:
    std::vector<std::wstring> m_kPaths;
};

// The number of files added, those of subfolders included; 0 for a null or empty folder or
// extension, or a folder that cannot be listed.
// With a trace, each subfolder entered and each file taken leave a line in it.
std::uint32_t FindShaderFiles(const char* directory, const char* extension, bool recurse, ShaderFileList& list,
                              ShaderLoadTrace* trace = nullptr);
std::uint32_t FindShaderFiles(const std::wstring& directory, const char* extension, bool recurse, ShaderFileList& list,
                              ShaderLoadTrace* trace = nullptr);
// Every ".FX" file of the folder (subfolders included on request), then every ".FXO" file: all
// effect sources come before all precompiled effects.
std::uint32_t FindEffectFiles(const char* directory, bool recurse, ShaderFileList& list,
                              ShaderLoadTrace* trace = nullptr);
// Adds the path when its extension (with the point) equals the given one without regard to case.
bool AddFileIfExtension(const std::wstring& path, const char* extension, ShaderFileList& list);
