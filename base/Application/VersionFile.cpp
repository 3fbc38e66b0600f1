// Reading of the version file (see VersionDef.h) and its application to the running program.
#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/IniReaders.h"
#include "base/Application/InterruptedWrites.h"
#include "base/Application/VersionDef.h"
#include "base/data/IniFile.h"
#include "base/utils/Compression.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/MessageBox.h"

#include <cstdio>
#include <memory>

namespace
{
// Borrowed pointer into the Application that last got as far as building its indexes in
// ApplyVersionDef; null before that and after ForgetInitFolderIndex.
FolderFileIndex* g_initIndex = nullptr;

// A version file written for the game is a few kilobytes; these bounds keep a damaged or hostile
// one from filling the folder indexes or the memory.
constexpr std::size_t kMaxPackedBytes = 256 * 1024;
// Compared with the size a packed file declares in its header, so exactly 1048576 bytes pass and
// one more is refused.
constexpr std::uint64_t kMaxTextBytes = 1024 * 1024;
// The 1024th key still passes; the 1025th ends the check in BoundsFault.
constexpr std::uint32_t kMaxKeys = 1024;
constexpr std::uint32_t kMaxValuesPerKey = 256;
constexpr std::size_t kMaxValueBytes = 1024;
// The container's unpacked size: eight bytes, lowest first, after the tag and six coder bytes.
constexpr std::size_t kUnpackedSizeOffset = 4 + 6;

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Why the file is too large to be read at all, before it is unpacked; empty when it is not.
std::wstring SizeFault(const std::wstring& path)
{
    // A file that does not open gives no fault here; ReadVersionDef has already asked
    // UnreadableReason and goes on to Open, which reports its own failure.
    std::unique_ptr<std::FILE, FileCloser> file(_wfopen(path.c_str(), L"rb"));
    if (!file)
    {
        return std::wstring();
    }
    // Room for 18 bytes: tag, coder bytes and the eight size bytes. A shorter file leaves got
    // below 18, which skips the unpacked size check.
    unsigned char header[kUnpackedSizeOffset + 8] = {};
    const std::size_t got = std::fread(header, 1, sizeof(header), file.get());
    if (std::fseek(file.get(), 0, SEEK_END) == 0)
    {
        const long size = std::ftell(file.get());
        if (size > static_cast<long>(kMaxPackedBytes))
        {
            return L"the file holds " + std::to_wstring(size) + L" bytes";
        }
    }
    // Only a packed file declares an unpacked size; a plain one is bounded by its own size.
    if (got == sizeof(header) && HasCompressionTag(header, got))
    {
        std::uint64_t unpacked = 0;
        // Goes from the highest byte down, shifting the earlier ones up. Size bytes 00 00 10 00 00
        // 00 00 00 give 0x10 at i = 2, 0x1000 at i = 1 and 0x100000 at i = 0, which is 1048576 and
        // just within the limit.
        for (int i = 7; i >= 0; --i)
        {
            unpacked = (unpacked << 8) | header[kUnpackedSizeOffset + i];
        }
        if (unpacked > kMaxTextBytes)
        {
            return L"its text would unpack to " + std::to_wstring(unpacked) + L" bytes";
        }
    }
    return std::wstring();
}

// Why a read file's keys are beyond every version file's bounds; empty when they are not.
std::wstring BoundsFault(IniFile& ini)
{
    std::uint32_t keys = 0;
    ini.BeginKeys(std::string());
    for (std::string key; ini.NextKey(key);)
    {
        if (++keys > kMaxKeys)
        {
            return L"more than " + std::to_wstring(kMaxKeys) + L" keys";
        }
        const std::uint32_t count = ini.GetValueCount(key);
        if (key.size() > kMaxValueBytes || count > kMaxValuesPerKey)
        {
            // The key is cut to 64 characters for the message, since its own length may be what
            // broke the bound.
            return L"key \"" + ToWide(key.substr(0, 64)) + L"\" has " + std::to_wstring(count) + L" values";
        }
        for (std::uint32_t i = 0; i < count; ++i)
        {
            // GetValue takes just an index, so this loop depends on the GetValueCount call above
            // having chosen the key.
            if (ini.GetValue(i).size() > kMaxValueBytes)
            {
                return L"a value of key \"" + ToWide(key.substr(0, 64)) + L"\" is longer than " +
                       std::to_wstring(kMaxValueBytes) + L" bytes";
            }
        }
    }
    return std::wstring();
}

// A text key that is there without a value reads as an empty text.
bool ReadTextOrEmpty(IniFile& ini, const char* key, std::string& out)
{
    // With the key missing, out keeps its former text. Callers must go by the result, because
    // ReadVersionDef reuses one string for several keys.
    if (!ini.SelectKey(key))
    {
        return false;
    }
    out = ini.GetValueCount(key) > 0 ? ini.GetValue(0) : std::string();
    return true;
}

// The message stays as the game has always worded it; the second line names the folder.
bool RefuseUserFolder(const std::wstring& text)
{
    const std::wstring& folder = GetBaseFolderFailure();
    StartFault fault{folder, true, StartFaultKind::notWritable, std::wstring(), StartFaultOutcome::programEnds};
    // Without a recorded folder there is nothing to name, so the text is logged and shown in a
    // plain message box instead of the start fault report. Both ways return false, which
    // ApplyVersionDef passes straight on.
    if (folder.empty())
    {
        LogError(LOGSOURCE(), false, text);
        MessageBoxW(nullptr, text.c_str(), L"PathManager Error!", MB_OK | MB_ICONERROR);
        return false;
    }
    ReportStartFault(L"PathManager Error!", text, fault);
    return false;
}

// Returns false so that ApplyVersionDef can report a fault and leave in one statement.
bool Refuse(const VersionDefFault& fault)
{
    ReportStartFault(fault.caption, fault.text, fault.fault);
    return false;
}

// The reading stops at the first fault. Every fault of the file ends the start.
VersionDef Faulted(VersionDef def, bool beforeFolders, const wchar_t* caption, std::wstring text, StartFaultKind kind,
                   std::wstring reason = std::wstring())
{
    // The start fault copies reason and must be built before the next line moves it away. What def
    // had gathered so far stays in it, and ApplyVersionDef still uses part of that when
    // beforeFolders is false.
    StartFault fault{L".\\" + def.fileName, false, kind, reason, StartFaultOutcome::programEnds};
    def.fault = VersionDefFault{beforeFolders, caption, std::move(text), std::move(reason), std::move(fault)};
    return def;
}

// A damaged file whose damage the reader did not name: what the container or the text says.
std::wstring DamageOf(const std::wstring& path)
{
    std::vector<std::uint8_t> bytes;
    std::wstring reason;
    // Reads the file a second time, just to learn the reason. If this read succeeds the result is
    // empty, and the fault then carries no reason.
    if (!ReadPackedOrPlainFile(path, bytes, true, &reason))
    {
        return reason == L"is not packed" ? L"it is not packed" : L"its packed text " + reason;
    }
    return std::wstring();
}

// The names are joined directly to prefix, so it must end in a backslash: "X\" gives "X\init".
// Level folders are not covered here.
void AppendContentFolders(const std::wstring& prefix, std::vector<std::wstring>& init, std::vector<std::wstring>& cast,
                          std::vector<std::wstring>& text, std::vector<std::wstring>& audio)
{
    init.push_back(prefix + L"init");
    cast.push_back(prefix + L"cast");
    text.push_back(prefix + L"text");
    audio.push_back(prefix + L"audio");
}
} // namespace

// The set is created on the first call, so it can be used whatever the order in which other static
// objects are set up.
std::set<std::wstring>& ActiveContentPacks()
{
    static std::set<std::wstring> packs;
    return packs;
}

void AddActiveContentPacks(const std::vector<std::wstring>& names)
{
    for (const std::wstring& name : names)
    {
        // Names are stored in lower case, so "Pack" and "PACK" become one entry; whoever searches
        // the set must lower the name first.
        const std::wstring lower = LowerCase(name);
        ActiveContentPacks().insert(lower);
        LogConsoleWString(LOGSOURCE(), L"DLC '#' is added.", lower);
    }
}

// Null until ApplyVersionDef has built the index, so callers must allow for that.
FolderFileIndex* GetInitFolderIndex()
{
    return g_initIndex;
}

void ForgetInitFolderIndex(const FolderFileIndex* index)
{
    // Another index than the registered one changes nothing, so an older owner going away does not
    // unregister a newer one.
    if (g_initIndex == index)
    {
        g_initIndex = nullptr;
    }
}

// These members are generated here, where IniFile.h is included, because destroying the owned
// IniFile needs its complete type.
VersionDef::VersionDef() = default;
VersionDef::VersionDef(VersionDef&&) noexcept = default;
VersionDef& VersionDef::operator=(VersionDef&&) noexcept = default;
VersionDef::~VersionDef() = default;

// Gathers everything into a VersionDef and changes no member of Application; ApplyVersionDef puts
// it into effect. Faults up to the "lang" entry are marked beforeFolders, later ones are not, and
// that mark decides how much ApplyVersionDef still does before it refuses.
VersionDef Application::ReadVersionDef() const
{
    VersionDef def;
    const std::wstring fileName = m_applicationName + L".def";
    def.fileName = fileName;
    const std::wstring path = L".\\" + fileName;
    // A file that is there but cannot be read is no missing file: the player is told why.
    if (!PathIsTaken(path))
    {
        return Faulted(std::move(def), true, L"Error",
                       fileName + L" not found! Please try to reinstall application " + m_applicationName + L".",
                       StartFaultKind::missing);
    }
    std::wstring unreadable = UnreadableReason(path);
    if (!unreadable.empty())
    {
        return Faulted(std::move(def), true, L"Version.Def", L"Version.def could not be opened!",
                       StartFaultKind::unreadable, std::move(unreadable));
    }
    // Has to come before Open, which would otherwise unpack a text of whatever size the header
    // declares. The count of keys and values can be checked only after Open.
    std::wstring tooLarge = SizeFault(path);
    if (!tooLarge.empty())
    {
        return Faulted(std::move(def), true, L"Version.Def", L"Version.def could not be opened!",
                       StartFaultKind::damaged, std::move(tooLarge));
    }
    def.file = std::make_unique<IniFile>(false);
    // Refers to the heap object, so it stays valid until def.file is reset or moved on with def.
    IniFile& ini = *def.file;
    if (!ini.Open(path, false, false, true))
    {
        return Faulted(std::move(def), true, L"Version.Def", L"Version.def could not be opened!",
                       StartFaultKind::damaged, DamageOf(path));
    }
    std::wstring outOfBounds = BoundsFault(ini);
    if (!outOfBounds.empty())
    {
        // The fault text is already a separate string, so the oversized contents can be let go
        // before def is returned.
        def.file.reset();
        return Faulted(std::move(def), true, L"Version.Def", L"Version.def could not be opened!",
                       StartFaultKind::damaged, std::move(outOfBounds));
    }

    std::string text;
    // The entry has to exist, but an empty value is accepted and gives an empty language code.
    if (!ReadTextOrEmpty(ini, "lang", text))
    {
        return Faulted(std::move(def), true, L"Version.Def", L"entry \"lang\" not found", StartFaultKind::damaged);
    }
    def.languageCode = ToWide(text);
    // A present but empty entry sets an empty name, while a missing one leaves the optional unset
    // and Application keeps the name it has.
    if (ReadTextOrEmpty(ini, "applicationname", text))
    {
        def.applicationName = ToWide(text);
    }
    if (ReadTextOrEmpty(ini, "applicationversion", text))
    {
        def.applicationVersion = ToWide(text);
    }
    // Read ahead of the path lists because a fault in those still carries this switch:
    // ApplyVersionDef sets up the Documents folders before it reports such a fault.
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
    // The table's order decides which error is shown when several lists are missing: without
    // "initpath" and "textpath" the player sees "initpath error".
    for (const auto& entry : required)
    {
        if (!ReadIniList(ini, entry.key, entry.list))
        {
            return Faulted(std::move(def), false, L"Version.Def", entry.error, StartFaultKind::damaged);
        }
    }

    const std::wstring appData = GetAppDataFolder();
    // These folders go behind the file's own ones. A value "Packs" adds "Packs\init" under the
    // application data folder as the last init folder. An empty value or an unknown data folder
    // adds nothing.
    if (ReadIniText(ini, "dlcsubfolder", text) && !text.empty() && !appData.empty())
    {
        AppendContentFolders(appData + L"\\" + ToWide(text) + L"\\", def.initFolders, def.castFolders, def.textFolders,
                             def.audioFolders);
    }

    bool developer = false;
    // Needs both a readable entry and a true value; a missing entry means no developer mode.
    def.developer = ReadIniSwitch(ini, "developer", developer) && developer;

    bool scramble = false;
    if (ReadIniSwitch(ini, "encryption", scramble) && scramble)
    {
        // The key may be empty but must be present, and the type list must be readable too; either
        // one missing ends the start with the same text.
        if (!ReadTextOrEmpty(ini, "encryptionkey", def.scrambleKey))
        {
            return Faulted(std::move(def), false, L"Version.Def", L"encryption error", StartFaultKind::damaged);
        }
        def.scramble = true;
        if (!ReadIniList(ini, "encryptfiletypelist", &def.scrambledTypes))
        {
            return Faulted(std::move(def), false, L"Version.Def", L"encryption error", StartFaultKind::damaged);
        }
    }

    // With the Documents folder in use, "savepath" is not looked at and saveFolders stays empty.
    if (!def.useDocuments && !ReadIniList(ini, "savepath", &def.saveFolders))
    {
        return Faulted(std::move(def), false, L"Version.Def", L"savepath error", StartFaultKind::damaged);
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
            return Faulted(std::move(def), false, L"Version.Def", entry.error, StartFaultKind::damaged);
        }
    }

    std::vector<std::wstring> subfolders;
    if (ReadIniList(ini, "appdatasubfolder", &subfolders) && !appData.empty())
    {
        // Walking backwards while inserting at the front keeps the written order. For the list A,
        // B, first B and then A is put in front, which gives A, B and then the file's own folders.
        // This must follow the reading of "levelpath", since it adds level folders as well.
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
    if (ReadTextOrEmpty(ini, "startstate", text))
    {
        def.startState = text;
    }
    if (ReadTextOrEmpty(ini, "startlevel", text))
    {
        def.startLevel = text;
    }
    def.busyWaitMilliseconds = ReadBusyWaitTime(ini, "perftest_burn");
    return def;
}

// Takes over what ReadVersionDef gathered, in stages. A false result means the start is refused,
// and members set before that point keep their new values.
bool Application::ApplyVersionDef(VersionDef def)
{
    // Must be kept before m_applicationName is replaced further down, or the name would no longer
    // be that of the file read.
    m_versionFileName = m_applicationName + L".def";
    if (def.fault && !def.fault->reason.empty())
    {
        LogConsoleFormat(LOGSOURCE(), L"# refused: #", m_versionFileName, def.fault->reason);
    }
    // For these faults nothing is taken from def: the language, the names and the open file stay
    // as they were.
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
    // Done before the remaining fault is reported, so a broken path entry is refused after the
    // Documents folders have been set up.
    if (def.useDocuments)
    {
        m_appFlags |= kAppFlagUseDocuments;
        if (!SetupUserFolders(true))
        {
            return RefuseUserFolder(L"Unable to find or create the user data directory! Please check your user "
                                    L"rights to access your Windows user Documents directory.");
        }
        LogConsoleFormat(LOGSOURCE(), L"Init path manager succeed");
    }
    LogConsoleFormat(LOGSOURCE(), L"Reading file paths");
    // What is left here is a fault found after the "lang" entry; its folder lists may be
    // incomplete, so none is taken over.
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
        TellDeveloperMode(*this);
    }
    m_scramble = def.scramble;
    m_scrambleKey = std::move(def.scrambleKey);
    m_scrambledTypes = std::move(def.scrambledTypes);
    if (!def.contentPacks.empty())
    {
        AddActiveContentPacks(def.contentPacks);
    }

    // Without Documents the setup waits until m_saveFolders has been filled above.
    if (!def.useDocuments)
    {
        if (!SetupUserFolders(false))
        {
            return RefuseUserFolder(L"Unable to find or create the user data directory! Please check your user "
                                    L"rights to accress the applications install path.");
        }
        LogConsoleFormat(LOGSOURCE(), L"Init path manager succeed");
    }
    else
    {
        // The file name is appended without a separator, so the settings folder must end in one.
        // This runs after SetupUserFolders(true) has succeeded.
        ReadStartOptionsFile(GetUserSettingsFolder() + L"config.ini", true);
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
        // Folders are added behind those the index already holds, and Rebuild has to follow so
        // that the new ones are taken in.
        entry.index->folders.insert(entry.index->folders.end(), entry.folders->begin(), entry.folders->end());
        entry.index->Rebuild();
    }
    // Registered after Rebuild, so GetInitFolderIndex hands out this index already built. It is a
    // member of this object, so ForgetInitFolderIndex must be called before the object goes away.
    g_initIndex = &m_initIndex;
    TakeBackInterruptedWrites(m_saveFolders);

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
    // A time of 5 is stored and switches the wait on, a time of 0 is stored but leaves it off, and
    // a missing entry leaves the stored time alone and switches it off.
    SetBusyWaitOn(def.busyWaitMilliseconds && *def.busyWaitMilliseconds > 0.0f);
    return true;
}
