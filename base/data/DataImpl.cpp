/*
 * Fills the data store from disk and hands out objects' parameters. Init reads the parameter
 * types, scans the data folders into a set of names per folder, and turns those sets into the
 * sorted catalogue that FindEntry searches. Parameters come later, on demand:
 * SelectObjectParameters or LoadObjectFile calls LoadEntry, which reads the object's own file,
 * lays it over the parameters of its import and keeps the result in m_contents. Data folders must
 * therefore be added before Init, and the selected entry points into m_contents, so it has to be
 * let go before that entry is erased.
 */
#include "base/data/DataImpl.h"

#include "base/GameObject/GameObject.h"
#include "base/data/DataFileRecovery.h"
#include "base/data/DataTypeNames.h"
#include "base/data/IniFile.h"
#include "base/data/ParsedParameters.h"
#include "base/utils/FileTimestamp.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "platform/win32/FileApi.h"

#include <algorithm>
#include <string_view>

namespace
{
// The store whose parameters game objects take when they are built.
DataImpl* g_hookedStore = nullptr;

bool IsAbsolutePath(const std::wstring& path)
{
    return (!path.empty() && (path[0] == L'\\' || path[0] == L'/')) || (path.size() > 1 && path[1] == L':');
}

// Directories are refused before they reach the file reader (which would size one as huge).
bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool NameEndsWith(const std::wstring& name, const std::wstring& ending)
{
    return name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
}

bool EndsWithIni(const std::wstring& name)
{
    return NameEndsWith(name, IniExtension);
}

// Calls visit(name, data) for every entry of a folder but "." and "..".
template <class Visit> void ListFolder(const std::wstring& folder, Visit visit)
{
    // A folder that cannot be listed gives no visits and no error; ScanObjectFiles relies on this,
    // as it also tries folder names that only an earlier data folder has.
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
    {
        return;
    }
    do
    {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..")
        {
            visit(name, data);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
}
} // namespace

DataImpl* DATA()
{
    return AccessSingleton<DataImpl>();
}

bool ReadStoreParameters(GameObject& object, bool loadFile)
{
    DataImpl* store = g_hookedStore;
    if (!store)
    {
        return true;
    }
    bool ok = true;
    if (loadFile)
    {
        ok = store->LoadObjectFile(object.GetName(), object.GetFolder());
    }
    // The read stands before ok in the expression, so the parameters are read even when loading
    // the file failed; the answer is still false then.
    return store->ReadObjectParameters(object.GetName(), object, object.GetFolder()) && ok;
}

bool IsStoreParameter(const char* keyName)
{
    return g_hookedStore && g_hookedStore->HasParameterType(keyName);
}

bool DataObjectEntry::CreateObject()
{
    object = new GameObject(name, folder);
    return true;
}

const std::wstring& DefaultFolderName()
{
    static const std::wstring name = L".";
    return name;
}

DataImpl::DataImpl()
{
    GetExecutableFolder(m_programFolder);
    g_hookedStore = this;
}

DataImpl::~DataImpl()
{
    // An older store must not unhook a newer one. The hook goes before the catalogue, so
    // ReadStoreParameters and IsStoreParameter no longer reach this store while its game objects
    // are released.
    if (g_hookedStore == this)
    {
        g_hookedStore = nullptr;
    }
    // Data objects' game objects may read the store while they go.
    m_catalogue.clear();
    ReleaseSingleton(this);
}

std::wstring DataImpl::MakeDataPath(const std::wstring& base, const std::wstring& relative) const
{
    // With the program folder "C:\app", base "data" and relative "animals\lion.ini" the path is
    // "C:\app\data\animals\lion.ini"; an empty relative part adds no trailing backslash.
    std::wstring path = IsAbsolutePath(base) ? base : m_programFolder + L"\\" + base;
    if (!relative.empty())
    {
        path += L"\\" + relative;
    }
    return path;
}

bool DataImpl::Init()
{
    LogErrorFormat(LOGSOURCE(), !m_objectFolders.empty(), L"Kein Pfad angegeben");
    LogErrorFormat(LOGSOURCE(), !m_typeFolders.empty(), L"Kein Pfad angegeben");
    for (const std::wstring& folder : m_typeFolders)
    {
        if (!LoadDataTypes(folder))
        {
            return false;
        }
    }
    for (auto& entry : m_folders)
    {
        entry.second.clear();
    }
    // The selection holds iterators into the name sets just emptied, so it cannot stay valid.
    m_folderSelected = false;
    m_scannedFiles.clear();
    for (const std::wstring& folder : m_objectFolders)
    {
        ScanObjectFiles(folder);
    }
    // Clearing the catalogue also lets go of the game objects its entries held. Each new list is
    // filled from a set and is thus sorted and free of duplicates, which the binary search in
    // FindEntry needs.
    m_catalogue.clear();
    for (const auto& [folder, names] : m_folders)
    {
        std::vector<DataObjectEntry>& list = m_catalogue[folder];
        list.reserve(names.size());
        for (const std::wstring& name : names)
        {
            list.push_back(DataObjectEntry{name, folder, GameObjectPtr()});
        }
    }
    return true;
}

bool DataImpl::LoadDataTypes(const std::wstring& typeFolder)
{
    DropAllParsed();
    const std::wstring path = MakeDataPath(typeFolder, std::wstring(DataTypesName) + IniExtension);
    // Something of that name that is not a readable file (a folder, say) is an error; only a
    // type file that is not there at all is fine.
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
    {
        return true;
    }
    IniFile ini(false);
    if (IsFolder(path) || !ini.Open(path, false, false, false))
    {
        LogErrorFormat(LOGSOURCE(), false, L"Datei \"#\" kann nicht geöffnet werden", path);
        return false;
    }
    // Every object's typed parameters hang on this file: a damaged one is named here, or the
    // damage would surface later as the fault of whichever system missed a type first.
    if (!ini.GetDamage().empty())
    {
        LogErrorFormat(LOGSOURCE(), false, L"Data type file \"#\" is damaged: #", path, ini.GetDamage());
        return false;
    }
    ini.BeginKeys("");
    std::string key;
    while (ini.NextKey(key))
    {
        const std::string type = LowerCase(ini.GetValue(0));
        // Kept all the same: converting names the parameter again where it is used.
        if (!FindDataType(type))
        {
            LogErrorFormat(LOGSOURCE(), false, L"Data type file \"#\": parameter \"#\" has the unknown data type \"#\"",
                           path, LowerCase(key), type);
        }
        // Across several type files the one read last decides a parameter's type, unlike object
        // files, where the first data folder wins.
        m_types[LowerCase(key)] = type;
    }
    return true;
}

void DataImpl::ScanFolder(const std::wstring& base, const std::wstring& relative)
{
    // A folder linked into itself must not send the scan down for ever.
    constexpr std::size_t kMaxDepth = 32;
    // The path "a\b" has one backslash, so the limit is met 33 names deep. The caller still enters
    // that folder in m_folders; only what lies below it is skipped.
    if (std::count(relative.begin(), relative.end(), L'\\') >= static_cast<std::ptrdiff_t>(kMaxDepth))
    {
        LogErrorFormat(LOGSOURCE(), false, L"Data folder \"#\" is nested too deeply; its subfolders are left out",
                       MakeDataPath(base, relative));
        return;
    }
    ListFolder(MakeDataPath(base, relative),
               [&](const std::wstring& name, const WIN32_FIND_DATAW& data)
               {
                   if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                   {
                       return;
                   }
                   const std::wstring child = relative.empty() ? LowerCase(name) : relative + L"\\" + LowerCase(name);
                   ScanFolder(base, child);
                   m_folders[child];
               });
}

void DataImpl::ScanObjectFiles(const std::wstring& objectFolder)
{
    ScanFolder(objectFolder, L"");
    // The descent into subfolders does not report the data folder itself or its parent, so they
    // are entered by hand. m_folders also keeps the names from data folders scanned before, and
    // those are looked for here too.
    m_folders[L".."];
    m_folders[DefaultFolderName()];
    for (auto& entry : m_folders)
    {
        // Named references rather than a structured binding: the lambda below captures them.
        const std::wstring& folder = entry.first;
        auto& names = entry.second;
        const std::wstring folderPath = MakeDataPath(objectFolder, folder);
        // Leftovers of an interrupted save, by the object file they belong to (lower case).
        std::map<std::wstring, DataFileLeftovers> leftovers;
        std::set<std::wstring> seen;
        auto enter = [&](std::wstring name, const FILETIME& written)
        {
            // The time of the file the scan found, wherever the working folder is.
            const std::int64_t time = FileTimeToTimestamp(written);
            if (time > m_newestFileTime)
            {
                m_newestFileTime = time;
            }
            name.erase(name.find(IniExtension), std::wstring_view(IniExtension).size());
            // emplace leaves an existing entry alone, so the data folder scanned first keeps the
            // object, and the set absorbs the repeated name.
            m_scannedFiles.emplace(ObjectKey{folder, name}, objectFolder);
            names.insert(name);
        };
        ListFolder(folderPath,
                   [&](const std::wstring& file, const WIN32_FIND_DATAW& data)
                   {
                       if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                       {
                           return;
                       }
                       const std::wstring name = LowerCase(file);
                       if (EndsWithIni(name))
                       {
                           seen.insert(name);
                           enter(name, data.ftLastWriteTime);
                       }
                       else if (NameEndsWith(name, L".ini.bak"))
                       {
                           // Cutting four characters turns "x.ini.bak" or "x.ini.new" into the key
                           // "x.ini", so both leftovers of a file meet in one record, which keeps
                           // their names as listed on disk.
                           leftovers[name.substr(0, name.size() - 4)].backup = file;
                       }
                       else if (NameEndsWith(name, L".ini.new"))
                       {
                           leftovers[name.substr(0, name.size() - 4)].newCopy = file;
                       }
                   });
        for (const auto& [name, found] : leftovers)
        {
            const std::wstring& listed = found.backup.empty() ? found.newCopy : found.backup;
            const std::wstring file = listed.substr(0, listed.size() - 4);
            // Only a file absent from this data folder is restored. That is known once the listing
            // is complete, which is why this loop comes after it.
            if (seen.count(name) == 0 && TakeBackDataFile(folderPath, file, found))
            {
                WIN32_FIND_DATAW data{};
                HANDLE find = FindFirstFileW((folderPath + L"\\" + file).c_str(), &data);
                if (find != INVALID_HANDLE_VALUE)
                {
                    FindClose(find);
                    enter(name, data.ftLastWriteTime);
                }
            }
        }
    }
}

void DataImpl::TakeParameters(IniFile& ini, const ObjectKey& key, ParameterMap& into, std::string& importValue)
{
    importValue = ini.GetImport();
    ini.BeginKeys("");
    std::string fileKey;
    while (ini.NextKey(fileKey))
    {
        const std::string parameter = LowerCase(fileKey);
        if (!HasParameterType(parameter))
        {
            LogDebugFormat(LOGSOURCE(), L"parameter \"#\" in \"#\" has no defined data type in \"datatypes.ini\".",
                           parameter, key.second + IniExtension);
        }
        // Should the file yield two spellings of a key, such as "Size" and "size", they share one
        // entry; clearing it lets the later replace the earlier instead of adding to it. A
        // parameter without a type is kept as well.
        ValueList& values = into[parameter];
        values.clear();
        const std::uint32_t count = ini.GetValueCount(fileKey);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            values.push_back(LowerCase(ini.GetValue(i)));
        }
    }
}

bool DataImpl::ReadOwnParameters(const ObjectKey& key, ParameterMap& into, std::string& importValue)
{
    const std::wstring relative = key.first + L"\\" + key.second + IniExtension;
    auto scanned = m_scannedFiles.find(key);
    if (scanned != m_scannedFiles.end())
    {
        // The scan saw the file there: the earlier folders do not hold it, and it is no folder.
        IniFile ini(false);
        if (ini.Open(MakeDataPath(scanned->second, relative), false, false, false))
        {
            TakeParameters(ini, key, into, importValue);
            return true;
        }
    }
    // Reached when the scan did not see the file, for example because it was added since, or when
    // opening it failed. The first data folder with a readable file wins; nothing is merged from
    // the others.
    for (const std::wstring& base : m_objectFolders)
    {
        const std::wstring path = MakeDataPath(base, relative);
        IniFile ini(false);
        if (IsFolder(path) || !ini.Open(path, false, false, false))
        {
            continue;
        }
        TakeParameters(ini, key, into, importValue);
        return true;
    }
    return false;
}

const DataImpl::ParameterMap& DataImpl::ImportSource(const ObjectKey& key)
{
    auto found = m_importSources.find(key);
    if (found != m_importSources.end())
    {
        return found->second;
    }
    // The entry exists before the read, so a source that is not found is remembered as empty and
    // not looked for again until LoadObjectFile erases it. The returned reference stays good while
    // other sources are added, as map nodes do not move.
    ParameterMap& own = m_importSources[key];
    std::string nestedImport;
    if (!ReadOwnParameters(key, own, nestedImport))
    {
        LogDebugFormat(LOGSOURCE(), L"import \"#\" not found in the data folders (folder \"#\")", key.second,
                       key.first);
    }
    else if (!nestedImport.empty())
    {
        // One level only: an import inside an imported file is dropped, which also ends cycles.
        LogDebugFormat(LOGSOURCE(), L"multiple import entries found in #, #!", key.second, nestedImport);
    }
    return own;
}

void DataImpl::ResolveImport(const ObjectKey& key, const std::string& importValue, ParameterMap& into)
{
    std::wstring target = LowerCase(ToWide(importValue));
    // An object that names itself is ignored; the second test below catches the same with the
    // folder spelled out.
    if (target == key.second)
    {
        return;
    }
    ObjectKey source{key.first, target};
    // For "Common/Cats\Base" the folder becomes "common\cats" and the name "base"; without a
    // separator the importing object's own folder applies.
    const std::size_t split = target.find_last_of(L"\\/");
    if (split != std::wstring::npos)
    {
        source = ObjectKey{target.substr(0, split), target.substr(split + 1)};
        for (wchar_t& ch : source.first)
        {
            ch = ch == L'/' ? L'\\' : ch;
        }
        if (source == key)
        {
            return;
        }
    }
    for (const auto& [parameter, values] : ImportSource(source))
    {
        into[parameter] = values;
    }
}

bool DataImpl::LoadEntry(const ObjectKey& key)
{
    // Made before the read, so a missing file leaves an empty entry that a later selection finds
    // instead of trying the disk again.
    ParameterMap& entry = m_contents[key];
    // The own parameters wait in a separate map because the import's name is known only after
    // reading the file, yet the import has to go in first.
    ParameterMap own;
    std::string importValue;
    if (!ReadOwnParameters(key, own, importValue))
    {
        return false;
    }
    if (!importValue.empty())
    {
        ResolveImport(key, importValue, entry);
    }
    // The file's own parameters replace imported lists of the same name.
    for (auto& [parameter, values] : own)
    {
        entry[parameter] = std::move(values);
    }
    return true;
}

bool DataImpl::SelectObjectParameters(const std::wstring& folder, const std::wstring& name)
{
    const ObjectKey key{LowerCase(folder), LowerCase(name)};
    auto found = m_contents.find(key);
    if (found == m_contents.end())
    {
        if (!LoadEntry(key))
        {
            m_currentEntry = nullptr;
            return false;
        }
        found = m_contents.find(key);
    }
    // Loading other objects leaves this pointer and the position valid, since map nodes stay in
    // place; erasing this entry ends both.
    m_currentEntry = &found->second;
    m_currentParameter = m_currentEntry->begin();
    return true;
}

bool DataImpl::NextParameter(std::string& name, const ValueList*& values)
{
    if (!m_currentEntry || m_currentParameter == m_currentEntry->cend())
    {
        return false;
    }
    name = m_currentParameter->first;
    values = &m_currentParameter->second;
    ++m_currentParameter;
    return true;
}

bool DataImpl::LoadObjectFile(const std::wstring& name, const std::wstring& folder)
{
    const ObjectKey key{LowerCase(folder), LowerCase(name)};
    // The selection is let go before its entry is erased; NextParameter would otherwise read freed
    // memory.
    if (m_currentEntry && m_contents.count(key) != 0 && m_currentEntry == &m_contents[key])
    {
        m_currentEntry = nullptr;
    }
    m_contents.erase(key);
    // Objects that imported from this one keep the values they took until they are loaded again
    // themselves.
    m_importSources.erase(key);
    DropParsed(key);
    if (!LoadEntry(key))
    {
        return false;
    }
    // An object the scan did not catalogue has its parameters loaded by now but gets no game
    // object, and the answer is false.
    DataObjectEntry* entry = FindEntry(key.first, key.second);
    return entry && entry->CreateObject();
}

DataObjectEntry* DataImpl::FindEntry(const std::wstring& folder, const std::wstring& name)
{
    auto list = m_catalogue.find(folder);
    if (list == m_catalogue.end())
    {
        return nullptr;
    }
    // The search gives the first name not less than the one wanted, hence the test for equality
    // below. The pointer returned lasts until the list changes.
    auto it = std::lower_bound(list->second.begin(), list->second.end(), name,
                               [](const DataObjectEntry& entry, const std::wstring& n) { return entry.name < n; });
    return it != list->second.end() && it->name == name ? &*it : nullptr;
}
