// Location and saved-game files opened into the running game.
#include "game/services/LoadSaveImpl.h"

#include "base/Application/ApplicationHooks.h"
#include "base/Application/EventSystem.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/UserManager.h"
#include "game/services/ServicesHooks.h"

std::wstring GetFileExtensionNoDot(const std::wstring& path)
{
    const std::size_t dot = path.rfind(L'.');
    const std::size_t slash = path.rfind(L'\\');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
    {
        return std::wstring();
    }
    return path.substr(dot + 1);
}

std::wstring LoadSaveImpl::GetLevelName() const
{
    const std::size_t dot = m_fileName.rfind(L'.');
    return dot == std::wstring::npos ? m_fileName : m_fileName.substr(0, dot);
}

bool LoadSaveImpl::LoadLocation(const std::wstring& folder, const std::wstring& fileName)
{
    if (!m_document)
    {
        return false;
    }
    XMLDocument& document = *m_document;
    document.SetCompress(compress);
    LogConsoleFormat(LOGSOURCE(), L"LoadSave: load location #", fileName);
    const std::wstring name = LowerCase(fileName);
    const std::wstring extension = GetFileExtensionNoDot(name);
    const std::wstring path = JoinPath(folder, name);

    LogConsoleFormat(LOGSOURCE(), L"Load XML file: #", name);
    EVENTSYSTEM()->LogAction("LoadLocation: " + ToNarrow(name) + " ");
    document.Close();
    if (!document.Open(path, XMLDocument::kRead))
    {
        // Missing, unreadable or no XML at all: the running park stays as it was.
        LogConsoleFormat(LOGSOURCE(), L"LoadSave: the file '#' cannot be read", path);
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"Load: XML loaded");

    // The names and the kind of file are the service's only until the file proves loadable.
    const std::wstring previousName = m_fileName;
    const std::wstring previousFolder = m_folder;
    const bool previousLocation = m_isLocation;
    m_fileName = name;
    m_folder = folder;
    m_isLocation = extension == L"loc";
    if (!LoadDocument(document, extension, &ResetGameSystemsForLevel))
    {
        document.Close();
        // A document refused by its checks changed nothing, the service's names included.
        m_fileName = previousName;
        m_folder = previousFolder;
        m_isLocation = previousLocation;
        return false;
    }

    // The user's own objects (avatar, owned actors) are kept with the user, not in the document:
    // the reset took them away, the user file brings them back.
    UserManager* users = USERMANAGER();
    if (users->GetCurrentUserId() != 0 && !LoadLastUser())
    {
        LogConsoleFormat(LOGSOURCE(), L"LoadSave: the current user could not be loaded again");
    }

    // A saved game names the level it came from; its quests are that level's.
    std::wstring level = name;
    if (extension == L"sav" && document.Enter("locationsettings", true))
    {
        std::wstring source;
        if (document.GetWString("locationsource", source, true) && !source.empty())
        {
            level = source;
        }
        document.Leave();
    }
    users->LoadLocationQuests(document, level);
    document.Close();
    QUESTSYSTEM()->SetLocationName(users->GetCurrentLevelBaseName());
    return true;
}
