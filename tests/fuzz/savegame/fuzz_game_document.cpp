// Any bytes as a game document: LoadSaveImpl::Load must refuse it and leave the running park as
// it was, or apply it with the id counter above every loaded id; a park it loaded saves whole,
// and that document loads again and saves to the same text.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/MarketingSystem.h"
#include "game/economy/Statistic.h"
#include "game/services/LoadSaveImpl.h"
#include "game/services/ServicesHooks.h"
#include "platform/win32/PathResolver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

void QuietFuzzLogs();

namespace
{
// The id of the object every run starts with.
constexpr std::uint32_t kResidentId = 5;

std::filesystem::path g_folder;

void RemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
}

void WriteText(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

void Check(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

std::set<std::uint32_t> ObjectIds()
{
    std::set<std::uint32_t> ids;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        ids.insert(id);
    }
    return ids;
}

// The game variables the version fix-ups and the name rebuild look at, on every object, so that
// a document's values reach them. ACTIVE is left out: registering with the game's systems needs
// the systems this headless run does not start.
bool FuzzSchema(GameObject& object)
{
    bool ok = true;
    ok = (object.HasLong(PRICE) || object.AddLong("price", 0)) && ok;
    ok = (object.HasWString(OBJECTNAME) || object.AddWString("objectname", L"")) && ok;
    ok = (object.HasBool(OBJECTNAMEUSERDEFINED) || object.AddBool("objectnameuserdefined", false)) && ok;
    ok = (object.HasBool(NOSAVE) || object.AddBool("nosave", false)) && ok;
    ok = (object.HasULong(USERID) || object.AddULong("userid", 0)) && ok;
    ok = (object.HasLong(AISTATE) || object.AddLong("aistate", 0)) && ok;
    ok = (object.HasLong(TEXTUREINDEX) || object.AddLong("textureindex", 0)) && ok;
    ok = (object.HasInt(CELL) || object.AddInt("cell", -1)) && ok;
    ok = (object.HasULongList(LINKEDOBJECTS) || object.AddULongList("linkedobjects", std::vector<std::uint32_t>())) &&
         ok;
    ok = (object.HasBoolList(LINKEDDIRECTIONS) || object.AddBoolList("linkeddirections", std::vector<bool>())) && ok;
    ok = (object.HasULongList(LISTHERD) || object.AddULongList("listherd", std::vector<std::uint32_t>())) && ok;
    ok = (object.HasFloatList(LISTHERDVALUE) || object.AddFloatList("listherdvalue", std::vector<float>())) && ok;
    ok = (object.HasULongList(LISTPLAYACTOR) || object.AddULongList("listplayactor", std::vector<std::uint32_t>())) &&
         ok;
    ok = (object.HasFloatList(LISTPLAYACTORVALUE) || object.AddFloatList("listplayactorvalue", std::vector<float>())) &&
         ok;
    ok = (object.HasStringList(PROVIDEITEMLIST) ||
          object.AddStringList("provideitemlist", std::vector<std::string>())) &&
         ok;
    ok = (object.HasBoolList(PROVIDEITEMOPENLIST) || object.AddBoolList("provideitemopenlist", std::vector<bool>())) &&
         ok;
    ok = (object.HasStringList(UPGRADELIST) || object.AddStringList("upgradelist", std::vector<std::string>())) && ok;
    ok = (object.HasBoolList(UPGRADEOPENLIST) || object.AddBoolList("upgradeopenlist", std::vector<bool>())) && ok;
    return ok;
}

// A new park: the systems started over and one resident object.
void StartPark()
{
    ResetGameSystemsForLevel();
    MARKETINGSYSTEM()->Clear();
    STATISTIC()->Reset();
    GameObjectPtr resident;
    GAMEOBJECTMANAGER()->CreateObject(resident, L"lion", L"animals", kResidentId);
    Check(static_cast<bool>(resident));
}

// The weather block is drawn anew by a load that finds no weather settings: it is left out of
// the comparison.
std::string WithoutWeather(std::string text)
{
    const std::size_t begin = text.find("<weatheroptions>");
    const std::size_t end = text.find("</weatheroptions>");
    if (begin != std::string::npos && end != std::string::npos && begin < end)
    {
        text.erase(begin, end - begin);
    }
    return text;
}

std::string SavedText()
{
    XMLDocument saved;
    Check(saved.Open(L"unused", XMLDocument::kCreate));
    Check(LOADSAVE()->Save(saved));
    std::string text = saved.Tree().WriteText();
    saved.Abandon();
    return text;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzLogs();
    g_folder = std::filesystem::temp_directory_path() / ("menagerie-documentfuzz-" + std::to_string(getpid()));
    std::atexit(RemoveFolder);
    GameObjectHooks objects;
    AddDataStoreHooks(objects);
    objects.registerVariables = &FuzzSchema;
    GameObjectHooks::Install(objects);
    WriteText(g_folder / "init" / "datatypes.ini",
              "animal = bool\nvisitor = bool\ntexturelist = string_vector\ncomfort = long\n");
    WriteText(g_folder / "init" / "animals" / "lion.ini", "animal = 1\n");
    WriteText(g_folder / "init" / "visitors" / "guest.ini", "visitor = 1\ntexturelist = a, b, c\n");
    WriteText(g_folder / "init" / "test" / "bench.ini", "comfort = 3\n");
    DataImpl* store = DATA();
    store->SetProgramFolder(win32::ToProgramPath(g_folder.string()));
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    Check(store->Init());
    ECOSIM()->ApplySettings({{"construction", "food", "salary"}, {}, {}, 0.0f});
    LOADSAVE()->compress = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    XMLDocument document;
    if (size == 0 || !document.OpenText(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)))
    {
        return 0;
    }
    // The first byte chooses the kind of file, so the locations' name rebuild and the ".dvk"
    // documents without a level name are reached too.
    static const wchar_t* const kExtensions[] = {L"sav", L"loc", L"dvk", L"rec"};
    const std::wstring extension = kExtensions[data[0] % 4];
    LoadSaveImpl* service = LOADSAVE();
    service->SetIsLocation(extension == L"loc");

    StartPark();
    const std::set<std::uint32_t> before = ObjectIds();
    if (!service->Load(document, extension))
    {
        // Refused: nothing of the running park changed.
        Check(ObjectIds() == before);
        return 0;
    }
    for (std::uint32_t id : ObjectIds())
    {
        Check(id >= GameObjectManager::kReservedIdStart || id <= GameObjectManager::GetIdCounter());
    }

    // What was loaded saves whole; that document loads and saves to the same text.
    const std::string first = SavedText();
    XMLDocument again;
    Check(again.OpenText(first));
    StartPark();
    Check(service->Load(again, extension));
    Check(WithoutWeather(SavedText()) == WithoutWeather(first));
    return 0;
}
