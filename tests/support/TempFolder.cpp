/*
 * Makes a uniquely named folder below the system's temporary directory and deletes it with its
 * contents when the object goes. The folder's path can be had in host form or in the program's
 * drive-letter form. Both write helpers end in Write, which creates missing parent folders, and
 * the read helpers load a file whole.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace testsupport
{
TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "menagerie-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer that ends in a null.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    m_path = mkdtemp(buffer.data());
}

TempFolder::~TempFolder()
{
    // With an error code remove_all reports a failure without throwing, which a destructor must
    // not do; the folder then stays.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::wstring TempFolder::ProgramPath() const
{
    std::wstring path = L"Z:";
    for (char ch : m_path.string())
    {
        // "/tmp/x" becomes "Z:\tmp\x". Each byte becomes one wide character without UTF-8
        // decoding; the unsigned step keeps byte 0xC3 at 0x00C3 instead of sign-extending it.
        path.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(ch)));
    }
    return path;
}

std::string TempFolder::NarrowProgramPath() const
{
    std::string path = "Z:";
    for (char ch : m_path.string())
    {
        path.push_back(ch == '/' ? '\\' : ch);
    }
    return path;
}

std::filesystem::path TempFolder::Write(const std::string& relative, const std::string& bytes) const
{
    const std::filesystem::path path = m_path / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::filesystem::path TempFolder::WriteUtf16(const std::string& relative, const std::wstring& text, bool bom) const
{
    std::string bytes;
    if (bom)
    {
        bytes += "\xFF\xFE";
    }
    for (wchar_t ch : text)
    {
        const auto unit = static_cast<std::uint32_t>(ch);
        // Low byte first: 'A' (0x41) is written as 41 00.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
    }
    return Write(relative, bytes);
}

std::string TempFolder::Read(const std::string& relative) const
{
    return ReadFile(m_path / relative);
}

const std::wstring& ProgramLifetimeFolder()
{
    // Static like the path built from it; an ordinary local would delete the folder on return.
    static const TempFolder host;
    static const std::wstring folder = host.ProgramPath() + L"\\";
    return folder;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, just as an empty file does.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool FileContains(const std::filesystem::path& path, const std::string& text)
{
    return ReadFile(path).find(text) != std::string::npos;
}
} // namespace testsupport
