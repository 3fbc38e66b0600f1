#include "game/services/NoticeSystem.h"

#include "base/data/IniFile.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"

#include <cstdlib>

namespace
{
bool FindStyleOfNotice(const std::string& name, GuiNoticeStyle& style)
{
    return NOTICESYSTEM()->FindNotice(name, style);
}
} // namespace

NoticeSystem::NoticeSystem() = default;

NoticeSystem::~NoticeSystem()
{
    ReleaseSingleton(this);
}

bool NoticeSystem::Initialize(const std::vector<std::wstring>& folders)
{
    m_file.reset();
    for (const std::wstring& folder : folders)
    {
        auto file = std::make_unique<IniFile>(true);
        if (file->ReadFile(folder + L"\\notice.ini", false))
        {
            m_file = std::move(file);
            if (!m_file->SelectSection("defaultsettings"))
            {
                LogConsoleFormat(LOGSOURCE(), L"Didn't find defaultsettings!");
            }
            return true;
        }
    }
    return false;
}

bool NoticeSystem::FindNotice(const std::string& name, GuiNoticeStyle& style)
{
    if (!m_file || !m_file->SelectSection(name))
    {
        return false;
    }
    GuiNoticeStyle found;
    ReadSection("defaultsettings", found);
    ReadSection(name, found);
    style = found;
    return true;
}

void NoticeSystem::ReadSection(const std::string& name, GuiNoticeStyle& style)
{
    if (!m_file->SelectSection(name))
    {
        return;
    }
    m_file->BeginKeys(name);
    std::string key;
    while (m_file->NextKey(key))
    {
        const std::uint32_t count = m_file->GetValueCount(key);
        if (count == 0)
        {
            continue;
        }
        const std::string word = LowerCase(key);
        if (word == "fontname")
        {
            style.fontName = ToWide(m_file->GetValue(0));
        }
        else if (word == "fontsize")
        {
            style.fontSize = std::atoi(m_file->GetValue(0).c_str());
        }
        else if (word == "fontcolor")
        {
            for (std::uint32_t i = 0; i < count && i < style.color.size(); ++i)
            {
                style.color[i] = std::strtof(m_file->GetValue(i).c_str(), nullptr);
            }
        }
        else if (word == "autofadeout")
        {
            style.displayTime = std::strtof(m_file->GetValue(0).c_str(), nullptr);
        }
    }
}

NoticeSystem* NOTICESYSTEM()
{
    return AccessSingleton<NoticeSystem>();
}

void AddNoticeSystemScreensHooks(ScreensHooks& hooks)
{
    hooks.findNotice = &FindStyleOfNotice;
}
