// The level's audio lists in a game document: the element "audiosys" with the leaves
// "musicentry<i>", "envsndentry<i>" and "uwenvsndentry<i>" (file titles, 8-bit strings). Files up
// to version 48 hold one title, "curmusic"; the environment list came with version 50 and the
// underwater list with version 58.
#include "base/audio/AudioSystem.h"

#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "base/utils/XMLEnteredElement.h"

#include <algorithm>
#include <string>

namespace
{
// More entries than a level plausibly holds hint at a damaged file; they are kept all the same.
constexpr std::size_t kListWarningSize = 50;

bool WriteList(XMLDocument& document, const char* prefix, const std::vector<std::wstring>& titles)
{
    std::string narrow;
    for (std::size_t i = 0; i < titles.size(); ++i)
    {
        if (!document.SetString(prefix + std::to_string(i), ToNarrowString(narrow, titles[i])))
        {
            return false;
        }
    }
    return true;
}

// Reads "<prefix>0", "<prefix>1", ... up to the first missing index; empty titles are left out.
// Every index looked up above the warning size, the one that ends the list included, writes the
// warning line.
std::vector<std::wstring> ReadList(XMLDocument& document, const char* prefix, const wchar_t* warning)
{
    std::vector<std::wstring> titles;
    std::string value;
    for (std::size_t i = 0;; ++i)
    {
        if (warning && i > kListWarningSize)
        {
            ERROR()->WriteDebugLine(warning);
        }
        if (!document.GetString(prefix + std::to_string(i), value, true))
        {
            return titles;
        }
        if (!value.empty())
        {
            titles.push_back(StringToWString(value));
        }
    }
}
} // namespace

bool AudioSystem::Save(XMLDocument& document)
{
    if (musicPlayList.empty() && environmentSoundList.empty() && underwaterSoundList.empty())
    {
        return true;
    }
    XMLEnteredElement block(document, "audiosys", false);
    if (!block)
    {
        return false;
    }
    if (musicPlayList.size() > kListWarningSize)
    {
        LogDebugFormat(LOGSOURCE(), L"too much m_MusicList entries? Please check level file!");
    }
    if (environmentSoundList.size() > kListWarningSize)
    {
        LogDebugFormat(LOGSOURCE(), L"too much m_EnvironmentSoundNames? Please check level file!");
    }
    return WriteList(document, "musicentry", musicPlayList) &&
           WriteList(document, "envsndentry", environmentSoundList) &&
           WriteList(document, "uwenvsndentry", underwaterSoundList);
}

bool AudioSystem::Load(XMLDocument& document, std::int32_t version)
{
    bool restartMusic = false;
    if (XMLEnteredElement block(document, "audiosys", true); block)
    {
        restartMusic = ReadLevelLists(document, version);
    }
    // The next environment update starts a sound of the (new) list.
    StopSound(environmentSound);
    if (restartMusic)
    {
        // A playing track fades out and the random list takes over.
        PlayMusicEntry(0, true, false);
    }
    return true;
}

bool AudioSystem::ReadLevelLists(XMLDocument& document, std::int32_t version)
{
    bool restartMusic = false;
    if (version <= 48)
    {
        restartMusic = true;
        std::string title;
        if (document.GetString("curmusic", title, true))
        {
            musicPlayList.clear();
            if (!title.empty())
            {
                musicPlayList.push_back(StringToWString(title));
            }
            musicListIndex = 0;
        }
    }
    else
    {
        std::vector<std::wstring> titles =
            ReadList(document, "musicentry", L"too many MusicListEntries? Please check level file!");
        // A reordering of the list that plays keeps its track playing.
        const bool same =
            titles.size() == musicPlayList.size() &&
            std::all_of(titles.begin(), titles.end(),
                        [&](const std::wstring& title) {
                            return std::find(musicPlayList.begin(), musicPlayList.end(), title) != musicPlayList.end();
                        });
        if (!same)
        {
            musicPlayList = std::move(titles);
            restartMusic = true;
        }
    }
    if (version >= 50)
    {
        environmentSoundList =
            ReadList(document, "envsndentry", L"too much m_EnvironmentSoundNames? Please check level file!");
    }
    if (version >= 58)
    {
        underwaterSoundList = ReadList(document, "uwenvsndentry", nullptr);
    }
    return restartMusic;
}
