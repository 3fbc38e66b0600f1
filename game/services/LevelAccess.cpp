#include "game/services/LevelAccess.h"

#include "base/utils/Compression.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/services/LevelSettings.h"

#include <sstream>
#include <vector>

LevelAccess::~LevelAccess()
{
    ReleaseSingleton(this);
}

LevelAccess* LEVELACCESS()
{
    return AccessSingleton<LevelAccess>();
}

bool LevelAccess::LoadFreeMaps(const std::wstring& path)
{
    m_freeMaps.clear();
    m_freeMapsRead = true;
    std::vector<std::uint8_t> bytes;
    if (!ReadPackedOrPlainFile(path, bytes, false))
    {
        return false;
    }
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::string line;
    while (std::getline(lines, line))
    {
        const std::size_t equals = line.find('=');
        std::string name = line.substr(0, equals);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\r' || name.back() == '\t'))
        {
            name.pop_back();
        }
        if (!name.empty() && name.front() != ';' && name.front() != '[')
        {
            m_freeMaps.insert(LowerCase(ToWide(name)));
        }
    }
    return true;
}

void LevelAccess::SetFreeMaps(std::set<std::wstring> names)
{
    m_freeMaps.clear();
    for (const std::wstring& name : names)
    {
        m_freeMaps.insert(LowerCase(name));
    }
    m_freeMapsRead = true;
}

bool LevelAccess::IsMapLevel()
{
    if (!m_freeMapsRead)
    {
        LoadFreeMaps(JoinPath(GetExecutableFolder(), L"Free.ini"));
    }
    std::wstring title;
    GetFileTitle(title, LEVELSETTINGS()->locationSource, true);
    return !title.empty() && m_freeMaps.count(title + L".loc") != 0;
}
