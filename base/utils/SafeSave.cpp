#include "base/utils/SafeSave.h"

#include "base/utils/File.h"
#include "platform/win32/FileApi.h"

std::wstring TemporaryFileName(const std::wstring& path)
{
    return path + L".temp";
}

bool ReplaceFileAtomically(const std::wstring& source, const std::wstring& target)
{
    return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

bool WriteFileSafely(const std::wstring& path, const void* prefix, std::size_t prefixSize, const void* data,
                     std::size_t size)
{
    const std::wstring temporary = TemporaryFileName(path);
    bool ok = false;
    {
        File file(temporary, File::kWrite, 0);
        if (!file.IsOpen())
        {
            return false;
        }
        ok = true;
        if (prefixSize > 0)
        {
            ok = file.Write(prefix, static_cast<std::uint32_t>(prefixSize)) == prefixSize;
        }
        if (ok && size > 0)
        {
            ok = file.Write(data, static_cast<std::uint32_t>(size)) == size;
        }
        ok = ok && file.Sync();
    }
    if (!ok || !ReplaceFileAtomically(temporary, path))
    {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

std::wstring StreamingFileName(const std::wstring& path)
{
    return path + L".part";
}
