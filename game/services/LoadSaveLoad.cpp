// Rebuilding the running game from a game document: the checks that come before anything
// changes, the terrain, the objects with their version fix-ups, and the blocks of the systems.
#include "game/services/LoadSaveImpl.h"

#include "base/Application/BaseApplication.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectVariablesXml.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectCounters.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/audio/AudioSystem.h"
#include "base/data/DataImpl.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/graphic/system/GraphicSystemData.h"
#include "base/gui/components/Manager.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "engine/main/math/NiPoint3.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/MarketingSystem.h"
#include "game/economy/Statistic.h"
#include "game/objects/AppGameObject.h"
#include "game/services/LevelSettings.h"
#include "game/services/LoadSaveObjectFixUps.h"
#include "game/services/MessageSystem.h"
#include "game/services/ServicesHooks.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

namespace
{
constexpr const char* kAcceptedIdentifiers[] = {"dvk2", "dvk3", "tr1", "qm1"};
// From this version on a document carries its level name.
constexpr std::int32_t kFirstVersionWithLevelName = 19;

// One object entry as the checks found it.
struct ObjectEntry
{
    std::string child;
    std::uint32_t id = 0;
    std::string name;
    std::string folder;
};

// The objects' children named by a number below `size`, in number order: a "size" larger than
// the children present cannot make the loop run longer than the file is.
std::vector<std::uint32_t> NumberedChildren(const XMLNodeMap& objects, std::int32_t size)
{
    std::vector<std::uint32_t> numbers;
    if (size <= 0)
    {
        return numbers;
    }
    for (const XMLNodeEntry& entry : objects)
    {
        const std::string_view name = entry.Name();
        std::uint32_t number = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
        if (error == std::errc() && end == name.data() + name.size() && number < static_cast<std::uint32_t>(size) &&
            std::to_string(number) == name)
        {
            numbers.push_back(number);
        }
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Reads every object entry's id, name and folder without touching the game. False at the first
// entry (or "size") that is missing; `missing` names it.
bool CheckObjects(XMLDocument& document, std::vector<ObjectEntry>& entries, std::wstring& missing)
{
    entries.clear();
    if (!document.Enter("objects", true))
    {
        return true;
    }
    std::int32_t size = 0;
    bool ok = document.GetLong("size", size, true);
    if (!ok)
    {
        missing = L"objects/size";
    }
    const XMLNodeMap* objects = document.CurrentElement();
    for (std::uint32_t number : ok&& objects ? NumberedChildren(*objects, size) : std::vector<std::uint32_t>())
    {
        ObjectEntry entry;
        entry.child = std::to_string(number);
        if (!document.Enter(entry.child, true))
        {
            continue;
        }
        ok = document.GetULong("id", entry.id, true) && document.GetString("name", entry.name, true) &&
             document.GetString("folder", entry.folder, true);
        document.Leave();
        if (!ok)
        {
            missing = L"objects/" + ToWide(entry.child);
            break;
        }
        entries.push_back(std::move(entry));
    }
    document.Leave();
    return ok;
}

void CreateMasterCamera()
{
    const float half = TERRAIN()->GetTerrainSize() * 0.5f;
    GameObjectPtr camera;
    AppGameObject::CreateObject(camera, L"master", L"camera", NiPoint3(half, half, 0.0f), -1.0f, true, 0, 0, 0);
    // A new camera joins the camera system without becoming its master.
    CameraSystemImpl* cameras = CAMERASYSTEM();
    if (camera && !cameras->HasCurrentCamera())
    {
        cameras->SetMaster(camera->GetId());
    }
}

template <class Load> void LoadBlock(const wchar_t* announcement, const wchar_t* failure, Load load)
{
    LogConsoleFormat(LOGSOURCE(), announcement);
    if (!load())
    {
        LogConsoleFormat(LOGSOURCE(), failure);
    }
}

// Location files number their objects afresh; names the player gave stay.
void RebuildObjectNames()
{
    ResetObjectNameCounters();
    std::vector<GameObjectPtr> objects;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        if (object && !object->TestBool(OBJECTNAMEUSERDEFINED))
        {
            objects.push_back(object);
        }
    }
    // The numbers follow the ids, so the same file gives the same names on every load.
    std::sort(objects.begin(), objects.end(),
              [](const GameObjectPtr& a, const GameObjectPtr& b) { return a->GetId() < b->GetId(); });
    // Goods waiting in the market are no park objects yet: they take no number.
    for (const GameObjectPtr& object : objects)
    {
        AppGameObject::GetDisplayName(object, !IsInMarket(object->GetId()));
    }
}
} // namespace

void LoadSaveImpl::ReportLoadFailure(const std::wstring& suffix) const
{
    const std::wstring text = L"Loading of file " + m_fileName + suffix;
    // A console line, not an error line: the player's box says it, and the caller goes on with
    // the running game (an error line would end the program).
    LOGSOURCE()->WriteConsoleLine(text);
    if (gui::Manager* manager = gui::ExistingGuiManager())
    {
        manager->ShowMessageBox(L"Warning", text, gui::kMessageBoxNoButton, gui::kMessageBoxOk,
                                gui::kMessageBoxNoButton, {}, {}, {}, L"notrans");
    }
}

bool LoadSaveImpl::Load(XMLDocument& document, const std::wstring& extension)
{
    return LoadDocument(document, extension, nullptr);
}

bool LoadSaveImpl::LoadDocument(XMLDocument& document, const std::wstring& extension, void (*beforeChange)())
{
    TerrainImpl* terrain = TERRAIN();
    const auto fail = [this, terrain](const wchar_t* suffix)
    {
        ReportLoadFailure(suffix);
        terrain->m_ExteriorCheckOff = false;
        return false;
    };
    LogConsoleFormat(LOGSOURCE(), L"LoadSave: load xml file");

    // Everything that can refuse the document is read before the running game changes.
    std::string game;
    if (!document.GetString("game", game, true))
    {
        return fail(L" failed because of corrupted game data (no game identifier)! Please try to reset the level.");
    }
    if (std::find(std::begin(kAcceptedIdentifiers), std::end(kAcceptedIdentifiers), game) ==
        std::end(kAcceptedIdentifiers))
    {
        return fail(L" failed because of corrupted game data (wrong game identifier)! Please try to reset the level.");
    }
    std::int32_t version = 0;
    if (!document.GetLong("version", version, true))
    {
        return fail(L" failed because of corrupted game data (version)! Please try to reset the level.");
    }
    std::wstring levelName;
    const bool readsLevelName = version >= kFirstVersionWithLevelName && extension != L"dvk";
    if (readsLevelName && !document.GetWString("levelname", levelName, true))
    {
        return fail(L" failed because of corrupted game data (levelname)! Please try to reset the level.");
    }
    std::vector<ObjectEntry> entries;
    std::wstring missing;
    if (!CheckObjects(document, entries, missing))
    {
        LogConsoleFormat(LOGSOURCE(), L"Loading of file #: the game objects are damaged (# incomplete)", m_fileName,
                         missing);
        return false;
    }
    if (!CheckTerrainBlock(document))
    {
        return fail(L" failed because of corrupted game data (terrain)! Please try to reset the level.");
    }
    if (beforeChange)
    {
        beforeChange();
    }

    // Should the terrain still refuse its block, the AI clock is put back.
    AITime* aiTime = AITIME();
    const std::int64_t count = aiTime->m_Count;
    const std::int64_t total = aiTime->m_TotalCount;
    aiTime->m_Count = 0;
    aiTime->m_TotalCount = 0;
    LogConsoleFormat(LOGSOURCE(), L"Load: TERRAIN().Load");
    if (!LoadTerrainBlock(document))
    {
        aiTime->m_Count = count;
        aiTime->m_TotalCount = total;
        return fail(L" failed because of corrupted game data (terrain)! Please try to reset the level.");
    }
    if (readsLevelName)
    {
        m_fileName = levelName;
    }

    std::uint32_t ticks = 0;
    if (document.GetULong("timercount", ticks, true))
    {
        LogConsoleFormat(LOGSOURCE(), L"Load: EVENTSYSTEM().SetTicks");
        EventSystem* events = EVENTSYSTEM();
        events->SetTicks(ticks);
        events->LogAction("EVENTSYSTEM().SetTicks(" + std::to_string(static_cast<std::int32_t>(ticks)) + ")");
    }
    std::uint32_t masterCamera = 0;
    if (document.GetULong("mastercamera", masterCamera, true))
    {
        LogConsoleFormat(LOGSOURCE(), L"Load: CAMERASYSTEM().SetMaster");
        CAMERASYSTEM()->SetMaster(masterCamera);
    }

    // Objects may stand in any cell while they come back.
    LogConsoleFormat(LOGSOURCE(), L"Load: TERRAFORMSYSTEM().SetLEMode");
    terrain->m_ExteriorCheckOff = true;
    LogConsoleFormat(LOGSOURCE(), L"Load: GameObjects loading");
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    std::uint32_t largestId = 0;
    if (!entries.empty() && document.Enter("objects"))
    {
        DataImpl* data = DATA();
        for (const ObjectEntry& entry : entries)
        {
            const std::wstring name = ToWide(entry.name);
            const std::wstring folder = ToWide(entry.folder);
            if (!data->SelectObject(folder, name))
            {
                ERROR()->WriteConsoleLine(L"LoadSave::Load( Object \"" + name + L"\" in Folder \"" + folder +
                                          L"\" not found.");
                continue;
            }
            if (entry.id == 0)
            {
                LogConsoleFormat(LOGSOURCE(), L"LoadSave::Load: object # of # stored without id gets a new one", name,
                                 folder);
            }
            else if (manager->ObjectOrNull(entry.id))
            {
                LogConsoleFormat(LOGSOURCE(), L"LoadSave::Load: id # is stored twice; the later object # stays",
                                 entry.id, name);
                // Removed here, not by the manager, whose error line for a taken id would end the game.
                manager->RemoveObject(entry.id);
            }
            const std::uint32_t counterBefore = GameObjectManager::GetIdCounter();
            GameObjectPtr object;
            manager->CreateObject(object, name, folder, entry.id);
            if (!object)
            {
                continue;
            }
            bool kept = true;
            if (document.Enter(entry.child))
            {
                LoadGameObjectVariables(document, *object, version);
                document.Leave();
                kept = ApplyObjectFixUps(object, version);
            }
            // Only the ids of objects that stay are held back: one that is dropped again (NOSAVE)
            // is not in the next save either, and holding its id would number the objects made
            // after the load (the master camera) otherwise when that save is loaded.
            if (!kept)
            {
                GameObjectManager::SetIdCounter(counterBefore);
            }
            else if (entry.id < GameObjectManager::kReservedIdStart)
            {
                largestId = std::max(largestId, entry.id);
            }
        }
        document.Leave();
    }
    // A file without "maxid" (or with a smaller one) must not hand out loaded ids again.
    if (largestId > GameObjectManager::GetIdCounter())
    {
        GameObjectManager::SetIdCounter(largestId);
    }
    LogConsoleFormat(LOGSOURCE(), L"Load: TERRAFORMSYSTEM().SetLEMode");
    terrain->m_ExteriorCheckOff = false;

    CameraSystemImpl* cameras = CAMERASYSTEM();
    if (cameras->HasCurrentCamera() && !manager->ObjectOrNull(cameras->m_masterId))
    {
        // A master whose object did not come back (its type is gone, its entry was skipped) would
        // leave the park without a camera.
        LogConsoleFormat(LOGSOURCE(), L"Load: master camera # was not loaded", cameras->m_masterId);
        cameras->SetMaster(0);
    }
    if (!cameras->HasCurrentCamera())
    {
        LogConsoleFormat(LOGSOURCE(), L"Load: no master camera loaded, init own master camera");
        CreateMasterCamera();
        if (!cameras->HasCurrentCamera())
        {
            ReportLoadFailure(L" failed because of corrupted game data! Can not create master camera. Please try to "
                              L"reset the level.");
        }
    }
    EnsureMarketObject();

    LoadBlock(L"Load: AIWEATHERSYSTEM().Load", L"AIWEATHERSYSTEM().Load failed",
              [&] { return AIWEATHERSYSTEM()->Load(document); });
    LoadBlock(L"Load: ECOSIM().Load", L"ECOSIM().Load failed", [&] { return ECOSIM()->Load(document); });
    LoadBlock(L"Load: MARKETING().Load", L"MARKETING().Load failed", [&] { return MARKETINGSYSTEM()->Load(document); });
    LoadBlock(L"Load: STATISTIC().Load", L"STATISTIC().Load failed",
              [&] { return STATISTIC()->Load(document, version); });
    LoadBlock(L"Load: LevelSettings::Load", L"LevelSettings::Load failed",
              [&] { return LEVELSETTINGS()->Load(document); });
    LoadBlock(L"Load: EXTERIORAREA().Load", L"GraphicSystemData::Load failed",
              [&] { return GRAPHICSYSTEMDATA()->Load(document); });
    LoadBlock(L"Load: AUDIOSYSTEM().Load", L"AUDIOSYSTEM().Load failed",
              [&] { return AUDIOSYSTEM()->Load(document, version); });
    LoadBlock(L"Load: MESSAGESYSTEM().Load", L"MESSAGESYSTEM().Load failed",
              [&] { return MESSAGESYSTEM()->Load(document); });
    LoadBlock(L"Load: LIGHTSYSTEM().Load", L"LIGHTSYSTEM().Load failed",
              [&] { return !SingletonExists<LightSystemImpl>() || LIGHTSYSTEM()->Load(document, version); });

    if (m_isLocation)
    {
        RebuildObjectNames();
    }
    ERROR()->WriteConsoleLine(L"Spielstand geladen");
    ResetAIAfterLoad();
    EmitForGlobalMinimums();
    CheckAttachmentsAfterLoad();
    return true;
}
