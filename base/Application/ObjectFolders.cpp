/*
 * Keeps two lookup tables for the whole process, one for object folders and one for screen sizes,
 * both held as function statics. InitFolders rebuilds them from the built-in pairs and one file,
 * and the two getters only read them. Keys are lower-cased when stored and when looked up, so the
 * case of a query does not matter.
 */
#include "base/Application/ObjectFolders.h"

#include "base/data/IniFile.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"

#include <unordered_map>

namespace
{
using Table = std::unordered_map<std::wstring, std::wstring>;

Table& FolderTable()
{
    static Table table;
    return table;
}

Table& GuiRelationTable()
{
    static Table table;
    return table;
}

// Changes A to Z only; other letters keep their case, on the storing side as well as in lookups.
std::wstring Lower(std::wstring text)
{
    for (wchar_t& ch : text)
    {
        if (ch >= L'A' && ch <= L'Z')
        {
            ch = static_cast<wchar_t>(ch - L'A' + L'a');
        }
    }
    return text;
}

// Pairs of key and folder. The keys are stored without passing through Lower, so they must be
// written in lower case here or GetFolder cannot find them.
constexpr const wchar_t* kDefaults[][2] = {
    {L"default", L"."},
    {L"animal", L"animal"},
    {L"animaldevice", L"animaldevice"},
    {L"animalhome", L"animalhome"},
    {L"cursor", L"cursor"},
    {L"deco", L"decoration"},
    {L"entertainment", L"entertainment"},
    {L"environment", L"environment"},
    {L"fence", L"fence"},
    {L"font", L"font"},
    {L"ground", L"ground"},
    {L"light", L"light"},
    {L"menue", L"menue"},
    {L"particle", L"particle"},
    {L"plant", L"plant"},
    {L"service", L"service"},
    {L"maintenance", L"maintenance"},
    {L"staffhome", L"staffhome"},
    {L"terraform", L"terraform"},
    {L"vehicle", L"vehicle"},
    {L"visitor", L"visitor"},
    {L"water", L"water"},
    {L"special", L"special"},
    {L"marketing", L"marketing"},
    {L"music", L"music"},
    {L"sound", L"sound"},
    {L"speech", L"speech"},
    {L"foodproduction", L"foodproduction"},
    {L"ridedevices", L"ride"},
    {L"bulldozer", L"bulldozer"},
    {L"guidance", L"guidance"},
    {L"terrain", L"terrain"},
    {L"separator", L"separator"},
};

// Collects the keys first and looks up their values afterwards. An entry already in the table is
// overwritten, which is how the file renames a built-in folder; a key without a value leaves it
// alone.
void ReadTable(IniFile& ini, const std::string& section, Table& table)
{
    ini.BeginKeys(section);
    std::string key;
    std::vector<std::string> keys;
    while (ini.NextKey(key))
    {
        keys.push_back(key);
    }
    for (const std::string& name : keys)
    {
        if (ini.GetValueCount(name) == 0)
        {
            continue;
        }
        table[Lower(WidenBytes(name))] = Lower(WidenBytes(ini.GetValue(0)));
    }
}
} // namespace

bool InitFolders(const std::vector<std::wstring>& initFolders)
{
    // A later read (another park's init folders, a restart of the start-up) must not keep what an
    // earlier file renamed or related: those folders may not exist for the new data.
    Table& folders = FolderTable();
    folders.clear();
    GuiRelationTable().clear();
    for (const auto& entry : kDefaults)
    {
        folders[entry[0]] = entry[1];
    }

    // This path is used only when the list of folders is empty; otherwise the loop replaces it,
    // ending on the last folder's file if none exists.
    std::wstring path = L"init\\folder.ini";
    for (const std::wstring& folder : initFolders)
    {
        path = folder + L"\\folder.ini";
        if (FileExists(path))
        {
            break;
        }
    }

    IniFile ini(true);
    if (!ini.Open(path, false, true, false))
    {
        return false;
    }
    // The keys before the first section rename folders.
    ReadTable(ini, std::string(), folders);
    ReadTable(ini, "guirelation", GuiRelationTable());
    return true;
}

std::wstring GetFolder(const std::string& key)
{
    const std::wstring wide = WidenBytes(key);
    const Table& folders = FolderTable();
    const auto found = folders.find(Lower(wide));
    // With the built-in table "Deco" gives "decoration", while an unknown "Foo" comes back as
    // "Foo".
    return found != folders.end() ? found->second : wide;
}

std::wstring GetGuiRelation(const std::wstring& key, bool& found)
{
    const Table& relations = GuiRelationTable();
    const auto entry = relations.find(Lower(key));
    found = entry != relations.end();
    return found ? entry->second : key;
}
