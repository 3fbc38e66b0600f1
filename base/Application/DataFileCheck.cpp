/*
 * Checks a version file and its ancestors against the hash texts stored in them. CheckDataFiles
 * starts with the open version file and then opens each ancestor's .def in turn; for each one the
 * free CheckDefFileHashes rebuilds the expected text from HashDataFile and HashOwnName and
 * compares it with the stored one. The first failure ends the check, and m_versionFileName then
 * tells which file it was.
 */
#include "base/Application/DataFileCheck.h"

#include "base/Application/Application.h"
#include "base/data/IniFile.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Sha1.h"
#include "base/utils/StringConvert.h"
#include "platform/win32/FileApi.h"

#include <cstdio>
#include <memory>

namespace
{
constexpr std::size_t kBlockSize = 8000;

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
} // namespace

bool HashDataFile(const std::string& path, std::string& out)
{
    const std::wstring wide = ToWide(path);
    // A folder, a device or a pipe is no data file, and reading one might never end.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
    {
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(_wfopen(wide.c_str(), L"rb"));
    if (!file)
    {
        return false;
    }
    Sha1 sha;
    unsigned char block[kBlockSize];
    for (;;)
    {
        // Only a short block ends the loop, so a file of exactly 16000 bytes takes a third read
        // that returns 0. A short block can also mean a read error, which ferror tells apart from
        // the end of the file.
        const std::size_t got = std::fread(block, 1, kBlockSize, file.get());
        sha.Update(block, static_cast<std::uint32_t>(got));
        if (got < kBlockSize)
        {
            if (std::ferror(file.get()))
            {
                return false;
            }
            break;
        }
    }
    sha.Final();
    out = sha.Report();
    return true;
}

std::string HashOwnName(const std::wstring& versionFilePath)
{
    std::wstring title;
    GetFileTitle(title, versionFilePath, false);
    std::string name = ToNarrow(title);
    // Lower-casing makes the hash independent of how the file name is capitalised. Bytes outside A
    // to Z are left as they are, whatever the locale.
    for (char& ch : name)
    {
        if (ch >= 'A' && ch <= 'Z')
        {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    Sha1 sha;
    sha.Update(name.data(), static_cast<std::uint32_t>(name.size()));
    sha.Final();
    return sha.Report();
}

bool CheckDefFileHashes(IniFile& versionFile)
{
    if (!versionFile.IsLoaded() || !versionFile.SelectKey("hkfiles"))
    {
        return false;
    }
    const std::uint32_t count = versionFile.GetValueCount("hkfiles");
    if (count == 0)
    {
        return false;
    }
    // The paths are copied before "hk" is selected below, because GetValue reads from the
    // currently selected key.
    std::vector<std::string> files;
    files.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        files.push_back(versionFile.GetValue(i));
    }
    if (!versionFile.SelectKey("hk") || versionFile.GetValueCount("hk") == 0)
    {
        return false;
    }
    // With two listed files the stored text must hold three reports, two for the files and one for
    // the name, so 3 x kReportLength characters. Testing this first spares hashing the files when
    // the text cannot match.
    const std::string stored = versionFile.GetValue(0);
    // The comparison is exact: a stored text of the wrong length cannot match.
    if (stored.size() != (files.size() + 1) * Sha1::kReportLength)
    {
        return false;
    }

    std::string expected;
    expected.reserve(stored.size());
    for (const std::string& path : files)
    {
        std::string hash;
        if (!HashDataFile(path, hash))
        {
            return false;
        }
        expected += hash;
    }
    // The name's hash comes last and must stay there, as the stored text is one string compared as
    // a whole. Renaming the version file therefore makes the check fail.
    expected += HashOwnName(versionFile.GetPath());
    return expected == stored;
}

bool Application::CheckDefFileHashes(IniFile& versionFile)
{
    // The leading :: picks the free function; without it the member would call itself without end.
    return ::CheckDefFileHashes(versionFile);
}

bool Application::CheckDataFiles()
{
    if (!m_versionFile)
    {
        return false;
    }
    std::wstring title;
    GetFileTitle(title, m_versionFile->GetPath(), false);
    // Set before the check, so that a failure leaves the name of the file at fault; a failing
    // ancestor replaces it with its own.
    m_versionFileName = title + L".def";
    if (!CheckDefFileHashes(*m_versionFile))
    {
        return false;
    }
    for (const std::wstring& ancestor : m_ancestors)
    {
        const std::wstring path = ancestor + L".def";
        IniFile ini(false);
        if (!ini.Open(L".\\" + path, false, false, true) || !CheckDefFileHashes(ini))
        {
            m_versionFileName = path;
            return false;
        }
    }
    return true;
}
