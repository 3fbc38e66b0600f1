/*
 * Lists the shader sources below a folder and joins their hashes with the version into one
 * comparable text. Gathering and fingerprint share the list, so both cover the same kinds of file.
 */
#include "base/Application/ShaderCacheFingerprint.h"

#include "base/utils/PathHelpers.h"
#include "base/utils/Sha1.h"

std::vector<std::wstring> FindShaderSources(const std::wstring& folder)
{
    std::vector<std::wstring> files;
    for (const wchar_t* extension : {L".h", L".hlsl", L".fx"})
    {
        // Sources are copied under their own names, also those found in sub-folders.
        FindFilesByExtensionKeepingCase(folder, extension, true, files);
    }
    return files;
}

ShaderFingerprintResult MakeShaderFingerprint(const std::string& version, const std::wstring& sourceFolder,
                                              std::string& out)
{
    // Version "1.0" and two sources give "1.0 H S1 S2 03b 1.0", H being the header's hash. The
    // header is also among the sources, as a ".h" file. After a failure out holds a partial text.
    out.clear();
    if (!version.empty())
    {
        out = version + " ";
    }
    std::string hash;
    if (!HashFileSha1W(hash, sourceFolder + L"\\GlobalShaderDefines.h"))
    {
        return ShaderFingerprintResult::HeaderUnreadable;
    }
    out += hash;
    for (const std::wstring& file : FindShaderSources(sourceFolder))
    {
        if (!HashFileSha1W(hash, file))
        {
            return ShaderFingerprintResult::SourceUnreadable;
        }
        out += " ";
        out += hash;
    }
    out += " 03b ";
    out += version;
    return ShaderFingerprintResult::Made;
}
