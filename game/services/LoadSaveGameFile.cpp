// The game document written: the running game into a saved game or a location file, and the
// level's quest file that the editor writes beside a location.
#include "game/services/LoadSaveImpl.h"

#include "base/Application/Application.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LocationState.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectVariablesXml.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/audio/AudioSystem.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/cursor/CursorSystemImpl.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/graphic/system/GraphicSystemData.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestSystem.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/MarketingSystem.h"
#include "game/economy/Statistic.h"
#include "game/economy/UserManager.h"
#include "game/screens/DeselectGameObject.h"
#include "game/services/LevelSettings.h"
#include "game/services/MessageSystem.h"
#include "game/services/ServicesHooks.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The quest kind of a level's own (primary) quest.
constexpr std::int32_t kQuestKindPrimary = 13;
// The need whose offer marks the gene stock of an object.
constexpr NeedCode kNeedGene = 32;
constexpr std::int32_t kCursorNormal = 2;
constexpr std::int32_t kCursorWait = 5;

// Does nothing when no cursor system exists, so a save can run without one.
void ShowServiceCursor(std::int32_t id)
{
    if (SingletonExists<CursorSystemImpl>())
    {
        CURSORSYSTEM()->SetCursor(id, false);
    }
}

// Once Enter has succeeded, each path below reaches the final Leave, so the caller's cursor is
// back at its own element even after a failure.
bool SaveObjects(XMLDocument& document)
{
    if (!document.Enter("objects"))
    {
        return false;
    }
    // Saved in id order: the same park always gives the same document.
    std::vector<const GameObjectPtr*> objects;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        // Objects a user owns are stored with the user.
        if (object && !object->TestBool(NOSAVE) && !(object->HasULong(USERID) && *object->ULongAt(USERID) != 0))
        {
            // Keeps the address of the container's own handle, not a copy, so no object may be
            // created or removed until the loop below is done.
            objects.push_back(&object);
        }
    }
    std::sort(objects.begin(), objects.end(),
              [](const GameObjectPtr* a, const GameObjectPtr* b) { return (*a)->GetId() < (*b)->GetId(); });

    const KeyId geneOffer = KEYREGISTRY()->GetKeyId(MakeOfferKeyName(kNeedGene));
    bool ok = true;
    std::int32_t count = 0;
    std::uint32_t geneAmount = 0;
    std::string name;
    std::string folder;
    for (const GameObjectPtr* handle : objects)
    {
        const GameObject& object = **handle;
        // Nodes are named by a running number, not by id: three objects give "0", "1" and "2" with
        // size 3, and the loader takes just the numbers below size.
        ok = document.Enter(std::to_string(count));
        if (ok)
        {
            ToNarrow(name, object.GetName());
            ToNarrow(folder, object.GetFolder());
            // The loader refuses the whole document when an entry lacks its id, name or folder, so
            // a failure here fails the save.
            ok = document.SetULong("id", object.GetId()) && document.SetString("name", name) &&
                 document.SetString("folder", folder) && SaveGameObjectVariables(object, document);
            document.Leave();
        }
        if (!ok)
        {
            break;
        }
        ++count;
        // An object counts as gene stock when it has both the offer key and an amount; HasLong is
        // asked first because the amount is dereferenced next. The sum is unsigned and wraps, so
        // amounts 5 and -2 still give 3.
        if (object.HasFloat(geneOffer) && object.HasLong(AMOUNT))
        {
            geneAmount += static_cast<std::uint32_t>(*const_cast<GameObject&>(object).LongAt(AMOUNT));
        }
    }
    // The size is known only now: it counts the nodes written whole, and a failed loop writes
    // neither total.
    ok = ok && document.SetLong("size", count) && document.SetULong("geneamount", geneAmount);
    document.Leave();
    return ok;
}

// Takes the write as a callable, so that a block runs only when the && chain in Save reaches it;
// the log then names the block at which the chain stopped.
template <class Save> bool SaveBlock(const wchar_t* name, Save save)
{
    if (save())
    {
        return true;
    }
    LogConsoleFormat(LOGSOURCE(), L"LoadSave: the block # could not be written", name);
    return false;
}
} // namespace

bool LoadSaveImpl::Save(XMLDocument& document)
{
    TerrainImpl* terrain = TERRAIN();
    LogConsoleFormat(LOGSOURCE(), L"LoadSave: load xml file");
    // The build tool's preview object is no part of the park.
    DeselectGameObject(false);
    ShowServiceCursor(kCursorWait);
    // m_fileName must already hold the level name here: it is written as "levelname", which the
    // loader requires from version 19 on.
    const bool header = document.SetString("game", kGameIdentifier) && document.SetLong("version", kFileVersion) &&
                        document.SetWString("levelname", m_fileName) &&
                        document.SetULong("timercount", EVENTSYSTEM()->GetTicks()) &&
                        document.SetULong("mastercamera", CAMERASYSTEM()->m_masterId);
    // Every block is needed to rebuild the park: a block that is not written whole would let a
    // broken document replace a good file.
    const bool ok =
        header && SaveTerrainBlock(document) && SaveObjects(document) &&
        SaveBlock(L"weatheroptions", [&] { return AIWEATHERSYSTEM()->Save(document); }) &&
        SaveBlock(L"ecosim", [&] { return ECOSIM()->Save(document); }) &&
        SaveBlock(L"marketinglist", [&] { return MARKETINGSYSTEM()->Save(document); }) &&
        SaveBlock(L"monthdata", [&] { return STATISTIC()->Save(document); }) &&
        SaveBlock(L"locationsettings", [&] { return LEVELSETTINGS()->Save(document); }) &&
        SaveBlock(L"extarea", [&] { return GRAPHICSYSTEMDATA()->Save(document); }) &&
        SaveBlock(L"audiosys", [&] { return AUDIOSYSTEM()->Save(document); }) &&
        SaveBlock(L"messagesystem", [&] { return MESSAGESYSTEM()->Save(document); }) &&
        SaveBlock(L"lights", [&] { return !SingletonExists<LightSystemImpl>() || LIGHTSYSTEM()->Save(document); });
    // Reached after a failure too, since the chain above collects its result instead of returning
    // early; flag and cursor are reset either way.
    terrain->m_ExteriorCheckOff = false;
    ShowServiceCursor(kCursorNormal);
    return ok;
}

// The order is fixed: store the names, open, write, close, and only then the editor's quest file.
// A false result does not always mean that the old level file is still there: when just the quest
// file fails, the new level is already in place.
bool LoadSaveImpl::SaveToFile(const std::wstring& fileName, const std::wstring& folder, bool withQuests,
                              const std::wstring& questFolder)
{
    std::wstring title;
    GetFileTitle(title, fileName, true);
    if (title.empty() || !m_document)
    {
        LogConsoleFormat(LOGSOURCE(), L"LoadSave: no file name to save to ('#')", fileName);
        return false;
    }
    XMLDocument& document = *m_document;
    // With compress on, "park.sav" is packed and "park.loc" is not. The one document serves each
    // file in turn, so the setting is made anew every time.
    const bool packed = fileName.find(L".sav") != std::wstring::npos && compress;
    document.SetCompress(packed);
    ShowServiceCursor(kCursorWait);
    const std::wstring path = JoinPath(folder, fileName);
    // Stored before Save, which writes m_fileName into the document. Both names stay changed when
    // the save fails afterwards.
    m_fileName = fileName;
    m_folder = folder;

    document.Close();
    LogConsoleFormat(LOGSOURCE(), L"LoadSave: Open file '#'", path);
    if (!document.Open(path, XMLDocument::kStream))
    {
        LogConsoleFormat(LOGSOURCE(), L"LoadSave: Open file '#' failed!", path);
        ShowServiceCursor(kCursorNormal);
        return false;
    }
    const bool editor = IsEditorState(GetApplication());
    bool ok = Save(document);
    // The quests go in before the close, so a failure here drops the level along with them and the
    // old file stays.
    if (ok && withQuests && !editor)
    {
        LogConsoleFormat(LOGSOURCE(), L"LoadSave: Save location quests to file '#'.", path);
        ok = USERMANAGER()->SaveLocationQuests(document);
    }
    if (!ok)
    {
        LogConsoleFormat(LOGSOURCE(), L"LoadSave: Save to file '#' failed!", path);
        // The half-written temporary goes now, so that no later close can put it in place.
        document.Abandon();
        ShowServiceCursor(kCursorNormal);
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"LoadSave: Close file '#'.", path);
    // The old file is replaced at the close, so success is not certain before it returns true.
    if (!document.Close())
    {
        LogConsoleFormat(LOGSOURCE(), L"LoadSave: Close file '#' failed!", path);
        ShowServiceCursor(kCursorNormal);
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"LoadSave: Save to file '#' succeed.", path);

    bool result = true;
    if (editor)
    {
        const std::string level = ToNarrow(title);
        // The user manager and the quest system take the new name only after the level file has
        // closed successfully.
        USERMANAGER()->SetCurrentLevelBaseName(level);
        QUESTSYSTEM()->SetLocationName(level);
        result = !withQuests || SaveLevelQuest(fileName, folder, questFolder, packed);
    }
    ShowServiceCursor(kCursorNormal);
    return result;
}

// Writes the first quest in the user's id order that is found, visible and of the primary kind;
// later ones are not written.
bool LoadSaveImpl::SaveLevelQuest(const std::wstring& fileName, const std::wstring& folder,
                                  const std::wstring& questFolder, bool packed)
{
    std::wstring title;
    GetFileTitle(title, fileName, true);
    QuestHandle primary;
    QuestSystem* quests = QUESTSYSTEM();
    for (std::int32_t id : USERMANAGER()->GetQuestIds())
    {
        QuestHandle quest;
        if (quests->FindQuest(id, quest) && quest->visible && quest->kind == kQuestKindPrimary)
        {
            primary = quest;
            break;
        }
    }
    if (!primary)
    {
        // A location without a primary quest keeps whatever quest file it had.
        return true;
    }
    // An empty quest folder means the level's own folder. The true passed below writes the quest
    // as a definition, without its run-time state.
    const std::wstring path = JoinPath(questFolder.empty() ? folder : questFolder, title + L".qst");
    // The quest file is written like the level beside it: a location's stays plain text.
    return WriteQuestFile(path, primary, ToNarrow(title), true, packed);
}
