/*
 * Restores a missing data file by copying one of its two leftovers: the source is read whole into
 * memory, written under the target name, and only then is a used ".new" removed. Each failure
 * returns before that removal, so the leftovers stay for another try.
 */
#include "base/data/DataFileRecovery.h"

#include "base/utils/LogFormat.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/SafeFileWriter.h"

#include <cstdio>
#include <vector>

namespace
{
bool ReadWholeDataFile(const std::wstring& path, std::vector<char>& bytes)
{
    std::FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file)
    {
        return false;
    }
    char chunk[16384];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
    {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // fread gives 0 both at the end and on an error; without this test a file read halfway would
    // be restored as if whole.
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}
} // namespace

bool TakeBackDataFile(const std::wstring& folder, const std::wstring& file, const DataFileLeftovers& leftovers)
{
    const std::wstring target = folder + L"\\" + file;
    if (leftovers.backup.empty())
    {
        LogErrorFormat(LOGSOURCE(), false,
                       L"Data file \"#\" is missing; \"#\" may be cut short and is left for a check by hand", target,
                       folder + L"\\" + leftovers.newCopy);
        return false;
    }
    const bool fromNew = !leftovers.newCopy.empty();
    const std::wstring source = folder + L"\\" + (fromNew ? leftovers.newCopy : leftovers.backup);
    std::vector<char> bytes;
    // This text stands when the read fails, since the writer, which is handed the string for its
    // own reason, is then not called.
    std::string failure = "cannot read it";
    // Written through the safe writer, so the file taken back is on disk before the leftover goes.
    if (!ReadWholeDataFile(source, bytes) ||
        !win32::WriteWholeFile(target, {{bytes.data(), bytes.size()}}, false, &failure))
    {
        LogErrorFormat(LOGSOURCE(), false, L"Data file \"#\" is missing and cannot be taken back from \"#\": #", target,
                       source, failure);
        return false;
    }
    if (fromNew)
    {
        DeleteFileW(source.c_str());
    }
    LogErrorFormat(LOGSOURCE(), false, L"Data file \"#\" was missing; taken back from \"#\"", target, source);
    return true;
}
