#include "base/graphic/data/GroundSurfaceManager.h"

#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"

#include <cstdio>

namespace
{
// "surface" or "surfaceglossiness" with the number in two digits.
std::string NumberedSurfaceKey(const char* prefix, std::uint32_t number)
{
    char key[32];
    std::snprintf(key, sizeof(key), "%s%02u", prefix, static_cast<unsigned>(number));
    return key;
}

// Only A-Z are lowered, character by character, before the name is widened.
std::wstring SurfaceNameFromSetting(std::string text)
{
    for (char& ch : text)
    {
        if (ch >= 'A' && ch <= 'Z')
        {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    return ToWide(text);
}
} // namespace

GroundSurfaceManager* GROUNDSURFACEMANAGER()
{
    return AccessSingleton<GroundSurfaceManager>();
}

GroundSurfaceManager::GroundSurfaceManager() = default;

GroundSurfaceManager::~GroundSurfaceManager()
{
    ReleaseSurfaces();
    ReleaseSingleton(this);
}

bool GroundSurfaceManager::Initialize(const std::wstring& graphicFolder)
{
    ReleaseSurfaces();
    m_graphicFolder = graphicFolder;
    ReadSettings();
    if (GetSurfaceCount() < kFixedSurfaceCount)
    {
        LogDebugFormat(LOGSOURCE(), L"Ground surface table holds # surfaces; the game paints surfaces up to index #",
                       GetSurfaceCount(), kFixedSurfaceCount - 1);
    }
    return true;
}

bool GroundSurfaceManager::ReadSettings()
{
    DataObjectRef settings(L"groundsurfacemanager", L".");
    if (!settings)
    {
        return false;
    }
    for (std::uint32_t number = 1; number <= kMaxSurfaces; ++number)
    {
        const std::string nameKey = NumberedSurfaceKey("surface", number);
        if (!Config::HasString(nameKey.c_str(), settings))
        {
            break; // numbering is gap-free: nothing after the first missing number is read
        }
        m_surfaceNames.push_back(SurfaceNameFromSetting(Config::GetString(nameKey.c_str(), settings, nullptr, "")));
        const std::string glossKey = NumberedSurfaceKey("surfaceglossiness", number);
        float glossiness = 10.0f;
        if (Config::HasFloat(glossKey.c_str(), settings))
        {
            glossiness = Config::GetFloat(glossKey.c_str(), settings, nullptr, 10.0f);
            if (glossiness < 0.0f)
            {
                glossiness = 0.0f;
            }
        }
        m_glossiness.push_back(glossiness);
    }

    bool found = false;
    const std::string singleRock = Config::GetString("singlerocksurface", settings, &found, "");
    if (!found)
    {
        return false;
    }
    const std::string snow = Config::GetString("snowsurface", settings, &found, "");
    if (!found)
    {
        return false;
    }
    const std::string fallback = Config::GetString("defaultsurface", settings, &found, "");
    if (!found)
    {
        return false;
    }
    std::string normal;
    if (Config::HasString("normalsurface", settings))
    {
        normal = Config::GetString("normalsurface", settings, &found, "");
        if (!found)
        {
            return false;
        }
    }
    normalSurface = GetSurfaceIndex(ToWide(normal));
    snowSurface = GetSurfaceIndex(ToWide(snow));
    singleRockSurface = GetSurfaceIndex(ToWide(singleRock));
    defaultSurface = GetSurfaceIndex(ToWide(fallback));
    rockSouthEast = GetSurfaceIndex(L"rocksoutheast");
    rockEast = GetSurfaceIndex(L"rockeast");
    rockNorthEast = GetSurfaceIndex(L"rocknortheast");
    rockNorth = GetSurfaceIndex(L"rocknorth");
    if (Config::HasBool("usesinglerocksurface", settings))
    {
        useSingleRockSurface = Config::GetBool("usesinglerocksurface", settings, nullptr, useSingleRockSurface);
    }
    return true;
}

void GroundSurfaceManager::ReleaseSurfaces()
{
    m_surfaceNames.clear();
    m_glossiness.clear();
}

std::wstring GroundSurfaceManager::GetSurfaceName(std::uint32_t index) const
{
    return index < m_surfaceNames.size() ? m_surfaceNames[index] : std::wstring();
}

const std::wstring& GroundSurfaceManager::GetDefaultSurfaceName() const
{
    static const std::wstring none;
    return defaultSurface < m_surfaceNames.size() ? m_surfaceNames[defaultSurface] : none;
}

std::uint32_t GroundSurfaceManager::GetSurfaceIndex(const std::wstring& name) const
{
    for (std::size_t i = 0; i < m_surfaceNames.size(); ++i)
    {
        if (m_surfaceNames[i] == name)
        {
            return static_cast<std::uint32_t>(i);
        }
    }
    return 0;
}

bool GroundSurfaceManager::IsRockSurface(std::uint32_t index) const
{
    return (index >= rockSouthEast && index <= rockNorth) || index == singleRockSurface;
}
