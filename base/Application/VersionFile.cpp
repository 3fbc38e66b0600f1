// Reading of the version file: the first data file of a run, packed ("COMP") in the working
// folder and named after the program. It names the language, the data folder lists, the user
// folder variant, scrambling, developer mode and the start state.
#include "base/Application/Application.h"
#include "base/Application/IniReaders.h"
#include "base/data/IniFile.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "platform/win32/MessageBox.h"

namespace
{
FolderFileIndex* g_initIndex = nullptr;

bool Refuse(const wchar_t* caption, const std::wstring& text)
{
    MessageBoxW(nullptr, text.c_str(), caption, MB_OK | MB_ICONERROR);
    return false;
}

void AppendContentFolders(const std::wstring& prefix, std::vector<std::wstring>& init, std::vector<std::wstring>& cast,
                          std::vector<std::wstring>& text, std::vector<std::wstring>& audio)
{
    init.push_back(prefix + L"init");
    cast.push_back(prefix + L"cast");
    text.push_back(prefix + L"text");
    audio.push_back(prefix + L"audio");
}
} // namespace

std::set<std::wstring>& ActiveContentPacks()
{
    static std::set<std::wstring> packs;
    return packs;
}

void AddActiveContentPacks(const std::vector<std::wstring>& names)
{
    for (const std::wstring& name : names)
    {
        const std::wstring lower = LowerCase(name);
        ActiveContentPacks().insert(lower);
        LogConsoleWString(LOGSOURCE(), L"DLC '#' is added.", lower);
    }
}

FolderFileIndex* GetInitFolderIndex()
{
    return g_initIndex;
}

bool Application::ReadVersionDef()
{
    m_versionFileName = m_applicationName + L".def";
    if (!FileExists(L".\\" + m_versionFileName))
    {
        return Refuse(L"Error", m_versionFileName + L" not found! Please try to reinstall application " +
                                    m_applicationName + L".");
    }
    m_versionFile = std::make_unique<IniFile>(false);
    IniFile& ini = *m_versionFile;
    if (!ini.Open(L".\\" + m_versionFileName, false, false, true))
    {
        return Refuse(L"Version.Def", L"Version.def could not be opened!");
    }

    std::string text;
    if (!ReadIniText(ini, "lang", text) && !ini.SelectKey("lang"))
    {
        return Refuse(L"Version.Def", L"entry \"lang\" not found");
    }
    m_languageCode = ToWide(text);
    if (ReadIniText(ini, "applicationname", text))
    {
        m_applicationName = ToWide(text);
    }
    if (ReadIniText(ini, "applicationversion", text))
    {
        m_applicationVersion = ToWide(text);
    }

    bool useDocuments = false;
    ReadIniSwitch(ini, "usewindocuments", useDocuments);
    if (useDocuments)
    {
        m_appFlags |= kAppFlagUseDocuments;
        if (!SetupUserFolders(true))
        {
            return Refuse(L"PathManager Error!", L"Unable to find or create the user data directory! Please check "
                                                 L"your user rights to access your Windows user Documents directory.");
        }
        LogConsoleFormat(LOGSOURCE(), L"Init path manager succeed");
    }

    ReadIniList(ini, "ancestorlist", &m_ancestors);
    LogConsoleFormat(LOGSOURCE(), L"Reading file paths");
    const struct
    {
        const char* key;
        std::vector<std::wstring>* list;
        const wchar_t* error;
    } required[] = {
        {"initpath", &m_initFolders, L"initpath error"},
        {"castpath", &m_castFolders, L"castpath error"},
        {"audiopath", &m_audioFolders, L"audiopath error"},
        {"textpath", &m_textFolders, L"textpath error"},
    };
    for (const auto& entry : required)
    {
        if (!ReadIniList(ini, entry.key, entry.list))
        {
            return Refuse(L"Version.Def", entry.error);
        }
    }

    const std::wstring appData = GetAppDataFolder();
    if (ReadIniText(ini, "dlcsubfolder", text) && !text.empty() && !appData.empty())
    {
        AppendContentFolders(appData + L"\\" + ToWide(text) + L"\\", m_initFolders, m_castFolders, m_textFolders,
                             m_audioFolders);
    }

    bool developer = false;
    if (ReadIniSwitch(ini, "developer", developer) && developer)
    {
        m_appFlags |= kAppFlagDeveloper;
    }

    bool scramble = false;
    if (ReadIniSwitch(ini, "encryption", scramble) && scramble)
    {
        if (!ReadIniText(ini, "encryptionkey", m_scrambleKey))
        {
            return Refuse(L"Version.Def", L"encryption error");
        }
        m_scramble = true;
        if (!ReadIniList(ini, "encryptfiletypelist", &m_scrambledTypes))
        {
            return Refuse(L"Version.Def", L"encryption error");
        }
    }

    if (!useDocuments && !ReadIniList(ini, "savepath", &m_saveFolders))
    {
        return Refuse(L"Version.Def", L"savepath error");
    }
    const struct
    {
        const char* key;
        std::vector<std::wstring>* list;
        const wchar_t* error;
    } laterRequired[] = {
        {"levelpath", &m_levelFolders, L"levelpath error"},
        {"shaderpath", &m_shaderFolders, L"shaderpath error"},
        {"objectsetpath", &m_objectSetFolders, L"objectsetpath error"},
    };
    for (const auto& entry : laterRequired)
    {
        if (!ReadIniList(ini, entry.key, entry.list))
        {
            return Refuse(L"Version.Def", entry.error);
        }
    }

    std::vector<std::wstring> subfolders;
    if (ReadIniList(ini, "appdatasubfolder", &subfolders) && !appData.empty())
    {
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
        {
            const std::wstring prefix = appData + L"\\" + *it + L"\\";
            m_initFolders.insert(m_initFolders.begin(), prefix + L"init");
            m_castFolders.insert(m_castFolders.begin(), prefix + L"cast");
            m_textFolders.insert(m_textFolders.begin(), prefix + L"text");
            m_audioFolders.insert(m_audioFolders.begin(), prefix + L"audio");
            m_levelFolders.insert(m_levelFolders.begin(), prefix + L"level");
        }
    }

    std::vector<std::wstring> packs;
    if (ReadIniList(ini, "activedlclist", &packs))
    {
        AddActiveContentPacks(packs);
    }

    if (!useDocuments)
    {
        if (!SetupUserFolders(false))
        {
            return Refuse(L"PathManager Error!", L"Unable to find or create the user data directory! Please check "
                                                 L"your user rights to accress the applications install path.");
        }
        LogConsoleFormat(LOGSOURCE(), L"Init path manager succeed");
    }
    else
    {
        ReadStartOptionsFile(GetUserSettingsFolder() + L"config.ini");
    }

    const struct
    {
        FolderFileIndex* index;
        const std::vector<std::wstring>* folders;
    } indexes[] = {
        {&m_textIndex, &m_textFolders},
        {&m_levelIndex, &m_levelFolders},
        {&m_initIndex, &m_initFolders},
        {&m_saveIndex, &m_saveFolders},
    };
    for (const auto& entry : indexes)
    {
        entry.index->folders.insert(entry.index->folders.end(), entry.folders->begin(), entry.folders->end());
        entry.index->Rebuild();
    }
    g_initIndex = &m_initIndex;

    if (ReadIniText(ini, "startstate", text))
    {
        m_startState = text;
    }
    if (ReadIniText(ini, "startlevel", text))
    {
        m_startLevel = text;
    }
    if (ReadBusyWaitTime(ini, "perftest_burn"))
    {
        SetBusyWaitOn(GetBusyWaitMilliseconds() > 0.0f);
    }
    else
    {
        SetBusyWaitOn(false);
    }
    return true;
}
