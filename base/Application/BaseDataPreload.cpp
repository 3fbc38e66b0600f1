/*
 * Loads the graphic data listed in the preload files of the version file's init folders.
 * LoadBaseData walks the "initpath" values, opens each folder's preload.ini and hands it to
 * PreloadFile, which asks for whole folders first and then for single entries. A missing preload
 * file, folder or entry is passed over, at most with a debug line, so the rest of the list is
 * still worked through.
 */
#include "base/Application/BaseDataPreload.h"

#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/data/IniFile.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"

#include <vector>

namespace
{
// Copies the values out, so the caller's loop does not depend on which key the file has selected
// meanwhile. A key without values gives an empty list.
std::vector<std::string> Values(IniFile& ini, const std::string& key)
{
    std::vector<std::string> values;
    const std::uint32_t count = ini.GetValueCount(key);
    if (count > 0 && ini.SelectKey(key))
    {
        for (std::uint32_t i = 0; i < count; ++i)
        {
            values.push_back(ini.GetValue(i));
        }
    }
    return values;
}

void PreloadFile(IniFile& preload, const std::wstring& path)
{
    for (const std::string& value : Values(preload, "folder"))
    {
        const std::wstring folder = ToWide(value);
        if (!PreloadGraphicDataFolder(folder))
        {
            LogDebugFormat(LOGSOURCE(), L"Preload (#): the graphic data has no folder #", path, folder);
        }
    }
    for (const std::string& value : Values(preload, "file"))
    {
        std::wstring folder;
        std::wstring name;
        if (!SplitPreloadReference(ToWide(value), folder, name))
        {
            LogDebugFormat(LOGSOURCE(), L"Preload (#): # names no folder", path, ToWide(value));
            continue;
        }
        if (!PreloadGraphicDataEntry(name, folder))
        {
            LogDebugFormat(LOGSOURCE(), L"Preload (#): the graphic data has no entry #", path, ToWide(value));
        }
    }
}
} // namespace

bool SplitPreloadReference(const std::wstring& reference, std::wstring& folder, std::wstring& name)
{
    // A backslash wins even when a slash follows it: "a\b/c" gives the folder "a" and the name
    // "b/c". Without any separator both outputs stay untouched.
    std::size_t cut = reference.rfind(L'\\');
    if (cut == std::wstring::npos)
    {
        cut = reference.rfind(L'/');
    }
    if (cut == std::wstring::npos)
    {
        return false;
    }
    folder = reference.substr(0, cut);
    name = reference.substr(cut + 1);
    return true;
}

void Application::LoadBaseData()
{
    IniFile* versionFile = m_versionFile.get();
    if (!versionFile || !versionFile->IsLoaded())
    {
        LogDebugFormat(LOGSOURCE(), L"Application::LoadBaseData(): failed");
        return;
    }
    for (const std::string& initFolder : Values(*versionFile, "initpath"))
    {
        const std::wstring path = ToWide(initFolder) + L"/preload.ini";
        IniFile preload(false);
        if (!preload.Open(path, false, false, false))
        {
            continue;
        }
        PreloadFile(preload, path);
    }
}
