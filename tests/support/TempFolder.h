#pragma once
// A fresh host folder for one test, removed afterwards, with helpers to write files in it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport
{
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The folder in the program's path form ("Z:\tmp\...").
    std::wstring ProgramPath() const;
    // The same in narrow characters, for the calls that take narrow program paths.
    std::string NarrowProgramPath() const;
    std::filesystem::path Write(const std::string& relative, const std::string& bytes) const;
    // Writes text as UTF-16LE with a BOM.
    std::filesystem::path WriteUtf16(const std::string& relative, const std::wstring& text, bool bom = true) const;
    std::string Read(const std::string& relative) const;

private:
    std::filesystem::path m_path;
};

// A folder made on first use and removed when the test program ends, in the program's path form
// with a closing backslash. For log files: lines written after a test still find their folder.
const std::wstring& ProgramLifetimeFolder();

std::string ReadFile(const std::filesystem::path& path);
// Whether the file (read whole) holds the text.
bool FileContains(const std::filesystem::path& path, const std::string& text);
} // namespace testsupport
