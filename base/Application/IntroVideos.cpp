// Application::PlayIntroVideos: the version file's intro list played in the main window.
#include "base/Application/IntroVideos.h"

#include "base/Application/Application.h"
#include "base/Application/PlatformSteps.h"
#include "base/data/IniFile.h"
#include "base/utils/StringConvert.h"

namespace
{
// Narrower screens get the videos made for 800 x 600.
constexpr std::uint32_t kFullSizeVideoWidth = 1280;
} // namespace

// GetValue takes no key and answers for the key last given to GetValueCount, so the names are read
// completely before the count of "skip" is asked for.
IntroPlayList BuildIntroPlayList(IniFile* versionFile, const std::string& key, std::uint32_t width)
{
    IntroPlayList list;
    if (!versionFile || !versionFile->IsLoaded())
    {
        return list;
    }
    const std::uint32_t count = versionFile->GetValueCount(key);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::wstring name = ToWide(versionFile->GetValue(i));
        // At a width of 1024 "a.avi" becomes "800\a.avi"; at 1280 it stays "a.avi".
        list.names.push_back(width < kFullSizeVideoWidth ? L"800\\" + name : name);
    }
    // The number of switches comes from the file alone and is not matched to the number of names,
    // so the two lists can differ in length.
    const std::uint32_t switches = versionFile->GetValueCount("skip");
    for (std::uint32_t i = 0; i < switches; ++i)
    {
        list.skip.push_back(versionFile->GetValue(i) == "1");
    }
    return list;
}

void Application::PlayIntroVideos(const std::string& key, std::uint32_t width, std::uint32_t height, bool fullScreen)
{
    const IntroPlayList list = BuildIntroPlayList(m_versionFile.get(), key, width);
    if (list.names.empty())
    {
        return;
    }
    PlatformSteps::PlayVideoList(*this, list.names, list.skip, fullScreen, static_cast<int>(width),
                                 static_cast<int>(height));
}
