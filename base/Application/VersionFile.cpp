// Reading of the version file (see VersionDef.h) and its application to the running program.
#include "base/Application/Application.h"
#include "base/Application/IniReaders.h"
#include "base/Application/VersionDef.h"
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

bool Refuse(const VersionDefFault& fault)
{
    return Refuse(fault.caption.c_str(), fault.text);
}

// The reading stops at the first fault.
VersionDef Faulted(VersionDef def, bool beforeFolders, const wchar_t* caption, std::wstring text)
{
    def.fault = VersionDefFault{beforeFolders, caption, std::move(text)};
    return def;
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

void ForgetInitFolderIndex(const FolderFileIndex* index)
{
    if (g_initIndex == index)
    {
        g_initIndex = nullptr;
    }
}

VersionDef::VersionDef() = default;
VersionDef::VersionDef(VersionDef&&) noexcept = default;
VersionDef& VersionDef::operator=(VersionDef&&) noexcept = default;
VersionDef::~VersionDef() = default;

VersionDef Application::ReadVersionDef() const
{
    VersionDef def;
    const std::wstring fileName = m_applicationName + L".def";
    if (!FileExists(L".\\" + fileName))
    {
        return Faulted(std::move(def), true, L"Error",
                       fileName + L" not found! Please try to reinstall application " + m_applicationName + L".");
    }
    def.file = std::make_unique<IniFile>(false);
    IniFile& ini = *def.file;
    if (!ini.Open(L".\\" + fileName, false, false, true))
    {
        return Faulted(std::move(def), true, L"Version.Def", L"Version.def could not be opened!");
    }

    std::string text;
    if (!ReadIniText(ini, "lang", text) && !ini.SelectKey("lang"))
    {
        return Faulted(std::move(def), true, L"Version.Def", L"entry \"lang\" not found");
    }
    def.languageCode = ToWide(text);
    if (ReadIniText(ini, "applicationname", text))
    {
        def.applicationName = ToWide(text);
    }
    if (ReadIniText(ini, "applicationversion", text))
    {
        def.applicationVersion = ToWide(text);
    }
    ReadIniSwitch(ini, "usewindocuments", def.useDocuments);

    ReadIniList(ini, "ancestorlist", &def.ancestors);
    const struct
    {
        const char* key;
        std::vector<std::wstring>* list;
        const wchar_t* error;
    } required[] = {
        {"initpath", &def.initFolders, L"initpath error"},
        {"castpath", &def.castFolders, L"castpath error"},
        {"audiopath", &def.audioFolders, L"audiopath error"},
        {"textpath", &def.textFolders, L"textpath error"},
    };
    for (const auto& entry : required)
    {
        if (!ReadIniList(ini, entry.key, entry.list))
        {
            return Faulted(std::move(def), false, L"Version.Def", entry.error);
        }
    }

    const std::wstring appData = GetAppDataFolder();
    if (ReadIniText(ini, "dlcsubfolder", text) && !text.empty() && !appData.empty())
    {
        AppendContentFolders(appData + L"\\" + ToWide(text) + L"\\", def.initFolders, def.castFolders, def.textFolders,
                             def.audioFolders);
    }

    bool developer = false;
    def.developer = ReadIniSwitch(ini, "developer", developer) && developer;

    bool scramble = false;
    if (ReadIniSwitch(ini, "encryption", scramble) && scramble)
    {
        if (!ReadIniText(ini, "encryptionkey", def.scrambleKey))
        {
            return Faulted(std::move(def), false, L"Version.Def", L"encryption error");
        }
        def.scramble = true;
        if (!ReadIniList(ini, "encryptfiletypelist", &def.scrambledTypes))
        {
            return Faulted(std::move(def), false, L"Version.Def", L"encryption error");
        }
    }

    if (!def.useDocuments && !ReadIniList(ini, "savepath", &def.saveFolders))
    {
        return Faulted(std::move(def), false, L"Version.Def", L"savepath error");
    }
    const struct
    {
        const char* key;
        std::vector<std::wstring>* list;
        const wchar_t* error;
    } laterRequired[] = {
        {"levelpath", &def.levelFolders, L"levelpath error"},
        {"shaderpath", &def.shaderFolders, L"shaderpath error"},
        {"objectsetpath", &def.objectSetFolders, L"objectsetpath error"},
    };
    for (const auto& entry : laterRequired)
    {
        if (!ReadIniList(ini, entry.key, entry.list))
        {
            return Faulted(std::move(def), false, L"Version.Def", entry.error);
        }
    }

    std::vector<std::wstring> subfolders;
    if (ReadIniList(ini, "appdatasubfolder", &subfolders) && !appData.empty())
    {
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
        {
            const std::wstring prefix = appData + L"\\" + *it + L"\\";
            def.initFolders.insert(def.initFolders.begin(), prefix + L"init");
            def.castFolders.insert(def.castFolders.begin(), prefix + L"cast");
            def.textFolders.insert(def.textFolders.begin(), prefix + L"text");
            def.audioFolders.insert(def.audioFolders.begin(), prefix + L"audio");
            def.levelFolders.insert(def.levelFolders.begin(), prefix + L"level");
        }
    }

    ReadIniList(ini, "activedlclist", &def.contentPacks);
    if (ReadIniText(ini, "startstate", text))
    {
        def.startState = text;
    }
    if (ReadIniText(ini, "startlevel", text))
    {
        def.startLevel = text;
    }
    def.busyWaitMilliseconds = ReadBusyWaitTime(ini, "perftest_burn");
    return def;
}

bool Application::ApplyVersionDef(VersionDef def)
{
    m_versionFileName = m_applicationName + L".def";
    if (def.fault && def.fault->beforeFolders)
    {
        return Refuse(*def.fault);
    }
    m_versionFile = std::move(def.file);
    m_languageCode = def.languageCode;
    if (def.applicationName)
    {
        m_applicationName = *def.applicationName;
    }
    if (def.applicationVersion)
    {
        m_applicationVersion = *def.applicationVersion;
    }
    if (def.useDocuments)
    {
        m_appFlags |= kAppFlagUseDocuments;
        if (!SetupUserFolders(true))
        {
            return Refuse(L"PathManager Error!", L"Unable to find or create the user data directory! Please check "
                                                 L"your user rights to access your Windows user Documents directory.");
        }
        LogConsoleFormat(LOGSOURCE(), L"Init path manager succeed");
    }
    LogConsoleFormat(LOGSOURCE(), L"Reading file paths");
    if (def.fault)
    {
        return Refuse(*def.fault);
    }

    m_ancestors = std::move(def.ancestors);
    m_initFolders = std::move(def.initFolders);
    m_castFolders = std::move(def.castFolders);
    m_audioFolders = std::move(def.audioFolders);
    m_textFolders = std::move(def.textFolders);
    m_saveFolders = std::move(def.saveFolders);
    m_levelFolders = std::move(def.levelFolders);
    m_shaderFolders = std::move(def.shaderFolders);
    m_objectSetFolders = std::move(def.objectSetFolders);
    if (def.developer)
    {
        m_appFlags |= kAppFlagDeveloper;
    }
    m_scramble = def.scramble;
    m_scrambleKey = std::move(def.scrambleKey);
    m_scrambledTypes = std::move(def.scrambledTypes);
    if (!def.contentPacks.empty())
    {
        AddActiveContentPacks(def.contentPacks);
    }

    if (!def.useDocuments)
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

    if (def.startState)
    {
        m_startState = *def.startState;
    }
    if (def.startLevel)
    {
        m_startLevel = *def.startLevel;
    }
    if (def.busyWaitMilliseconds)
    {
        SetBusyWaitMilliseconds(*def.busyWaitMilliseconds);
    }
    SetBusyWaitOn(def.busyWaitMilliseconds && *def.busyWaitMilliseconds > 0.0f);
    return true;
}
