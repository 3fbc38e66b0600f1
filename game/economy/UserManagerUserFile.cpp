// The user file: the avatar, its owned actors and items, the user's quests without a location,
// the random generator and the unlocked achievements, as one streamed XML document. Objects are
// tied together by numbers of the file (global ids), never by the ids of the run that wrote them.
#include "game/economy/UserManager.h"

#include "base/Application/Application.h"
#include "base/Application/BaseApplication.h"
#include "base/Application/LocationState.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/GameObjectVariablesXml.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataObjectRef.h"
#include "base/data/GraphicVariables.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/MTRand.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Inventory.h"
#include "game/economy/UserQuestNodes.h"

#include <algorithm>
#include <sstream>
#include <unordered_map>

namespace
{
// Switches the terrain's exterior-area check off while a user file's objects are placed, and on
// again whatever way the reading ends.
class UserFileExteriorCheckOff
{
public:
    // Asks for the singleton first, so a file can also be read while no terrain exists.
    UserFileExteriorCheckOff()
    {
        if (SingletonExists<TerrainImpl>())
        {
            TERRAIN()->m_ExteriorCheckOff = true;
        }
    }
    // Sets the flag to false rather than back to its earlier value: of two nested guards, the
    // inner one would already switch the check on again.
    ~UserFileExteriorCheckOff()
    {
        if (SingletonExists<TerrainImpl>())
        {
            TERRAIN()->m_ExteriorCheckOff = false;
        }
    }
    // A copy would run the destructor a second time and end the switched-off period early.
    UserFileExteriorCheckOff(const UserFileExteriorCheckOff&) = delete;
    UserFileExteriorCheckOff& operator=(const UserFileExteriorCheckOff&) = delete;
};

// A missing field and a stored 0 both give 0, which the callers read as no link.
std::uint32_t UserFileULong(GameObject& object, KeyId key)
{
    const std::uint32_t* value = FindValue<VariableMap::ULong>(object, key);
    return value ? *value : 0;
}

// The ids of the list translated through the map; ids without an entry are dropped.
std::vector<std::uint32_t> TranslateUserFileIds(const std::vector<std::uint32_t>& ids,
                                                const std::unordered_map<std::uint32_t, std::uint32_t>& map)
{
    // Order and repeats are kept. With 5 mapped to 1 and 7 mapped to 3, the list 5, 9, 7 becomes
    // 1, 3.
    std::vector<std::uint32_t> out;
    out.reserve(ids.size());
    for (const std::uint32_t id : ids)
    {
        if (const auto found = map.find(id); found != map.end())
        {
            out.push_back(found->second);
        }
    }
    return out;
}

std::string GeneratorStateText()
{
    std::ostringstream text;
    // The classic locale writes digits without grouping. A grouping comma would look like one of
    // the separators put in below.
    text.imbue(std::locale::classic());
    MTRAND()->Save(text);
    std::string state = text.str();
    std::replace(state.begin(), state.end(), '\t', ',');
    return state;
}

// Exactly 625 unsigned decimal numbers separated by commas, the last (words left) at most 624.
// Anything else leaves the generator as it was.
bool RestoreGeneratorState(std::string text)
{
    // Commas stand between the numbers, so 625 numbers have 624 of them. The check runs before the
    // generator is touched; empty places between commas are not noticed here and are left to Load.
    if (text.empty() || text.find_first_not_of("0123456789,") != std::string::npos ||
        std::count(text.begin(), text.end(), ',') != MTRand::kStateSize)
    {
        return false;
    }
    std::replace(text.begin(), text.end(), ',', '\t');
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    return MTRAND()->Load(in);
}
} // namespace

// Numbers the avatar and its actors, then saves a prepared copy of each object, followed by the
// quests, the generator state and the achievements. An unknown name is registered first. Without
// an avatar it returns true and writes nothing, so true does not prove that a file was written.
bool UserManager::WriteUserFile(const std::wstring& name)
{
    if (!m_document)
    {
        return false;
    }
    std::uint32_t userId = 0;
    if (!FindUserId(name, userId))
    {
        userId = RegisterUser(name);
    }
    // Set before the file is opened, so the user stays current even when the writing fails. The
    // trusted id and the name string change only at the successful end.
    m_currentUserId = userId;
    const std::wstring path = UserFilePath(userId);
    if (path.empty())
    {
        return false;
    }

    GameObjectPtr avatar;
    if (!GetAvatar(avatar) || !avatar)
    {
        // Nothing to keep: the file stays as it was.
        return true;
    }
    GameObjectManager* objects = GAMEOBJECTMANAGER();
    // The order matters to ReadUserDocument: it gives up if the first object it loads is not the
    // avatar, and it can put an item only on a parent loaded earlier. Hence avatar, actors, items.
    std::vector<std::uint32_t> order{avatar->GetId()};
    // The avatar is number 1 and the actors follow from 2: actors 50 and 60 become 2 and 3.
    std::unordered_map<std::uint32_t, std::uint32_t> globalIds{{avatar->GetId(), 1}};
    std::vector<std::uint32_t> actorGlobalIds;
    const std::vector<std::uint32_t> actors = GetUserActorList(avatar->GetId());
    for (std::size_t i = 0; i < actors.size(); ++i)
    {
        order.push_back(actors[i]);
        // A later duplicate entry wins.
        globalIds[actors[i]] = static_cast<std::uint32_t>(i + 2);
    }
    // Items get no entry in the number map and are therefore written with number 0, by which the
    // reader tells them from actors.
    const std::vector<std::uint32_t> items = Inventory::GetItems(avatar->GetId());
    order.insert(order.end(), items.begin(), items.end());

    XMLDocument& document = *m_document;
    // Reading and writing share this one document, so whatever it still has open is closed first.
    document.Close();
    if (!document.Open(path, XMLDocument::kStream))
    {
        LogConsoleFormat(LOGSOURCE(), L"User file # cannot be written", path);
        return false;
    }
    // Every failure drops the half-written file: the last good one stays.
    const auto fail = [&document]
    {
        document.Abandon();
        return false;
    };
    if (!document.SetString("game", "qm") || !document.SetLong("version", m_fileVersion) || !document.Enter("objects"))
    {
        return fail();
    }
    // Counts objects really written, not positions in the order. If one of five is skipped, the
    // entries are still named 0 to 3 without a gap.
    std::int32_t written = 0;
    for (const std::uint32_t id : order)
    {
        GameObjectPtr live;
        // A listed id may outlive its object; such an entry is passed over.
        if (!objects->GetObject(id, live) || !live)
        {
            continue;
        }
        // The copy is prepared for the file; the live object keeps its links.
        GameObjectPtr copy(new GameObject(*live));
        // A copy without the field counts as changing location, so its interactor is not put back
        // below.
        const bool* locationChange = FindValue<VariableMap::Bool>(*copy, APPLOCATIONCHANGE);
        const bool changingLocation = locationChange ? *locationChange : true;
        if (std::uint32_t* user = FindValue<VariableMap::ULong>(*copy, USERID))
        {
            *user = userId;
        }
        const auto global = globalIds.find(id);
        const std::uint32_t globalId = global != globalIds.end() ? global->second : 0;
        std::uint32_t parentGlobalId = 0;
        // Only the avatar and the listed actors have numbers. An object hanging on anything else
        // is left out, and this is decided before its element is entered, so no partial entry
        // arises.
        if (const std::uint32_t parent = UserFileULong(*copy, PARENTID); parent != 0)
        {
            const auto found = globalIds.find(parent);
            if (found == globalIds.end())
            {
                LogConsoleFormat(LOGSOURCE(), L"Item #\\# has an invalid parent! Won't save it now!", copy->GetFolder(),
                                 copy->GetName());
                continue;
            }
            parentGlobalId = found->second;
        }
        const bool actor = copy->TestBool(ACTOR);
        // These values, the interactor and both lists are read before ClearUserObjectLinks runs.
        // Those that should survive are written back into the copy afterwards.
        const AnimCode* animation = FindValue<VariableMap::AnimCode>(*copy, ANIMATION);
        const AnimCode* target = FindValue<VariableMap::AnimCode>(*copy, TARGETANIM);
        const AnimCode animationCode = animation ? *animation : 0;
        const AnimCode targetCode = target ? *target : 0;
        const std::uint32_t interactor = actor ? UserFileULong(*copy, INTERACTORID) : 0;
        std::uint32_t interactorGlobalId = 0;
        // An interactor that is not part of this file is written as 0, like none at all.
        if (const auto found = globalIds.find(interactor); interactor != 0 && found != globalIds.end())
        {
            interactorGlobalId = found->second;
        }
        const bool hasLinks = copy->HasULongList(LINKEDOBJECTS);
        const std::vector<std::uint32_t> links =
            hasLinks ? TranslateUserFileIds(*copy->ULongListAt(LINKEDOBJECTS), globalIds)
                     : std::vector<std::uint32_t>{};
        // The avatar's owned actors are kept by their numbers in this file.
        const bool ownsActors = id == avatar->GetId() && copy->HasULongList(USERACTORLIST);
        const std::vector<std::uint32_t> ownedGlobalIds =
            ownsActors ? TranslateUserFileIds(*copy->ULongListAt(USERACTORLIST), globalIds)
                       : std::vector<std::uint32_t>{};

        // Works on the copy alone. Moving it above the reads would hand them values that may
        // already be reset.
        ClearUserObjectLinks(copy);

        // An animal that is not changing location keeps its interactor id in its variables,
        // besides the file number written as interactorglobalid.
        if (!changingLocation && copy->TestBool(ANIMAL))
        {
            if (std::uint32_t* kept = FindValue<VariableMap::ULong>(*copy, INTERACTORID))
            {
                *kept = interactor;
            }
        }
        // The code comes from the copy as it was before clearing, while the flags are looked up on
        // the live object through its id.
        if (actor && KeepsAnimationOnSave(animationCode, id))
        {
            if (AnimCode* value = FindValue<VariableMap::AnimCode>(*copy, ANIMATION))
            {
                *value = animationCode;
            }
            if (AnimCode* value = FindValue<VariableMap::AnimCode>(*copy, TARGETANIM))
            {
                *value = targetCode;
            }
        }
        // Tested again because the list has to exist after the clearing too.
        if (hasLinks && copy->HasULongList(LINKEDOBJECTS))
        {
            *copy->ULongListAt(LINKEDOBJECTS) = links;
        }
        if (ownsActors && copy->HasULongList(USERACTORLIST))
        {
            *copy->ULongListAt(USERACTORLIST) = ownedGlobalIds;
        }

        // The chain stops at the first failed write. The link numbers stand beside the object's
        // variables, so the reader can resolve them without trusting ids from an earlier run.
        const bool saved =
            document.Enter(std::to_string(written)) && document.SetString("name", ToNarrow(copy->GetName())) &&
            document.SetString("folder", ToNarrow(copy->GetFolder())) && document.SetULong("globalid", globalId) &&
            document.SetULong("parentglobalid", parentGlobalId) &&
            document.SetULong("interactorglobalid", interactorGlobalId) && SaveGameObjectVariables(*copy, document);
        if (!saved)
        {
            return fail();
        }
        document.Leave();
        ++written;
    }
    // The size follows the entries because skipped objects make it known only now; the reader
    // fetches it by name before its loop.
    if (!document.SetLong("size", written))
    {
        return fail();
    }
    document.Leave();

    if (!WriteUserQuestNodes(*this, document, name) ||
        !document.SetString("randomgeneratorstate", GeneratorStateText()) || !document.Enter("unlockedachievements") ||
        !document.SetUInt("size", static_cast<std::uint32_t>(m_unlockedAchievements.size())))
    {
        return fail();
    }
    // An empty set is stored as size 0 without a vector element, and the reader accepts that as
    // complete.
    if (!m_unlockedAchievements.empty())
    {
        if (!document.Enter("vector"))
        {
            return fail();
        }
        // The entry names are positions, the values are the achievements: a set of 3 and 7 is
        // stored as 0 with 3 and 1 with 7.
        std::size_t index = 0;
        for (const std::uint16_t achievement : m_unlockedAchievements)
        {
            if (!document.SetUShort(std::to_string(index++), achievement))
            {
                return fail();
            }
        }
        document.Leave();
    }
    document.Leave();
    // Success depends on the close as well, so the user is recorded as trusted only after it.
    if (!document.Close())
    {
        LogConsoleFormat(LOGSOURCE(), L"User file # cannot be written", path);
        return false;
    }
    m_trustedUserId = userId;
    m_userStrings[kUserNameKey] = name;
    return true;
}

// Opens the user's file, has ReadUserDocument rebuild the objects, and closes the document on
// success and failure alike. That is why the early returns in there need not leave the elements
// they entered.
bool UserManager::ReadUserFile(std::uint32_t stampId, const std::wstring& path)
{
    if (!m_document)
    {
        return false;
    }
    XMLDocument& document = *m_document;
    document.Close();
    if (!document.Open(path, XMLDocument::kRead))
    {
        return false;
    }
    bool read = ReadUserDocument(document, stampId, path);
    document.Close();
    // The access tables are loaded only after a successful read, and their failure fails the whole
    // call.
    read = read && LoadUserAccessTables();
    return read;
}

// Creates the objects with new ids while collecting which file number became which id, lets
// ResolveUserObjectIds translate the links, then reads quests, generator state and achievements. A
// false return does not undo what was created up to then.
bool UserManager::ReadUserDocument(XMLDocument& document, std::uint32_t stampId, const std::wstring& path)
{
    std::string game;
    std::int32_t version = 0;
    if (!document.GetString("game", game) || !document.GetLong("version", version))
    {
        return false;
    }
    // Lives until the function returns, so the check is also off while the links are resolved and
    // the quests are read.
    const UserFileExteriorCheckOff exteriorCheckOff;
    GameObjectManager* objects = GAMEOBJECTMANAGER();
    GameObjectPtr avatar;
    std::unordered_map<std::uint32_t, std::uint32_t> newIds;
    if (document.Enter("objects", true))
    {
        std::int32_t size = 0;
        if (!document.GetLong("size", size))
        {
            return false;
        }
        // An object block with no entries counts as a successful read, but ends it here: quests,
        // generator state and achievements are not looked at.
        if (size < 1)
        {
            LogDebugFormat(LOGSOURCE(), L"User save contained no user objects");
            document.Leave();
            return true;
        }
        // A damaged size far above the nodes present is bounded by them.
        const std::int32_t present = static_cast<std::int32_t>(document.CurrentElementSize());
        // With a stored size of 1000 and 12 nodes present, the loop runs 12 times. A missing entry
        // number is merely skipped.
        size = std::min(size, present);
        for (std::int32_t i = 0; i < size; ++i)
        {
            if (!document.Enter(std::to_string(i), true))
            {
                continue;
            }
            std::string name;
            std::string folder;
            std::uint32_t globalId = 0;
            // An entry without name, folder or number rejects the whole file, unlike an entry
            // whose data object is unknown, which is only skipped.
            if (!document.GetString("name", name) || !document.GetString("folder", folder) ||
                !document.GetULong("globalid", globalId))
            {
                return false;
            }
            const std::wstring wideName = ToWide(name);
            const std::wstring wideFolder = ToWide(folder);
            // A skipped object gets no entry in newIds, so translated lists simply lose it.
            if (!DataObjectExists(wideName, wideFolder))
            {
                document.Leave();
                continue;
            }
            GameObjectPtr object;
            if (!objects->CreateObject(object, wideName, wideFolder, 0) || !object)
            {
                LogDebugFormat(LOGSOURCE(), L"could not load object: # #", wideFolder, wideName);
                document.Leave();
                continue;
            }
            // Comes before the tests below, so that they see the saved flags.
            LoadGameObjectVariables(document, *object, version);
            // The first object of a number keeps it: a later one naming the same number is
            // loaded, but nothing points to it.
            if (globalId != 0)
            {
                newIds.emplace(globalId, object->GetId());
            }
            std::uint32_t parentGlobalId = 0;
            std::uint32_t interactorGlobalId = 0;
            if (!document.GetULong("parentglobalid", parentGlobalId) ||
                !document.GetULong("interactorglobalid", interactorGlobalId))
            {
                return false;
            }
            // Only the first object with the AVATAR flag takes this role, and its id is stored
            // before any item is added to its inventory.
            if (!avatar && object->TestBool(AVATAR))
            {
                avatar = object;
                m_avatarId = object->GetId();
                Application* application = GetApplication();
                // The entrance and the equipped object are handled only while the application is
                // in a location state.
                if (application && IsLocationStateName(application->GetCurrentStateName()))
                {
                    UseUserEntrance(avatar, true);
                    ActivateEquippedObject(avatar);
                }
                // For now the field holds a number of the file, not an object id.
                // ResolveUserObjectIds replaces it once all objects are loaded.
                if (std::uint32_t* interactor = FindValue<VariableMap::ULong>(*avatar, INTERACTORID))
                {
                    *interactor = interactorGlobalId;
                }
            }
            else if (!avatar)
            {
                LogConsoleFormat(LOGSOURCE(), L"Userfile: # did not contain a avatar, aborting", path);
                return false;
            }
            else if (globalId < 2)
            {
                // Items: into the avatar's inventory, on their parent when it came back.
                Inventory::AddItem(avatar->GetId(), object->GetId());
                // The parent is used only if it has a number, was loaded before this item and is
                // not the item itself. Otherwise the id is 0 and the item is put away.
                const auto parent = newIds.find(parentGlobalId);
                const std::uint32_t parentId =
                    parentGlobalId != 0 && parent != newIds.end() && parent->second != object->GetId() ? parent->second
                                                                                                       : 0;
                const GameObjectPtr parentObject = objects->ObjectOrNull(parentId);
                if (bool* active = FindValue<VariableMap::Bool>(*object, ACTIVE))
                {
                    *active = false;
                }
                // A parent that came back but is not active does not get the item either.
                if (parentObject && parentObject->TestBool(ACTIVE))
                {
                    Inventory::EquipItem(avatar->GetId(), object->GetId(), parentId, false, true, true);
                }
                else
                {
                    // Not worn when written (or its wearer did not come back): it stays in the
                    // inventory, put away. Equipping it on nobody would put it on the avatar.
                    if (std::uint32_t* parentField = FindValue<VariableMap::ULong>(*object, PARENTID))
                    {
                        *parentField = 0;
                    }
                    DeactivateEconomyObject(object);
                }
            }
            // Reached by the avatar, actors and items alike, after their variables are loaded.
            InitGraphicVariables(*object);
            // A stamp of 0 leaves the user id from the file; any other value replaces it in each
            // object that has the field.
            if (stampId != 0)
            {
                if (std::uint32_t* user = FindValue<VariableMap::ULong>(*object, USERID))
                {
                    *user = stampId;
                }
            }
            document.Leave();
        }
        document.Leave();
    }
    // Still empty when the file has no object block or none of its entries could be loaded.
    if (avatar)
    {
        ResolveUserObjectIds(avatar, newIds);
    }
    // Only tests whether the block exists and leaves it again, because ReadUserQuestNodes starts
    // from the enclosing element.
    if (document.Enter("quests", true))
    {
        document.Leave();
        // The quests are the user's of the file's name; the default profile's file has none.
        std::uint32_t fileUserId = 0;
        std::wstring fileUserName;
        if (!ParseUserFileName(fileUserId, path, fileUserName))
        {
            LogDebugFormat(LOGSOURCE(), L"Could not get username from #", path);
            return false;
        }
        if (!ReadUserQuestNodes(*this, document))
        {
            return false;
        }
    }
    std::string generator;
    // A missing state passes silently and a damaged one is logged; neither makes the read fail.
    if (document.GetString("randomgeneratorstate", generator, true) && !RestoreGeneratorState(generator))
    {
        LogConsoleFormat(LOGSOURCE(), L"User file #: the random generator's state is damaged and not used", path);
    }
    // Cleared first, so achievements of a user read earlier do not remain when this file has none.
    m_unlockedAchievements.clear();
    if (document.Enter("unlockedachievements", true))
    {
        // Gathered aside and taken over only if complete. A size of 5 with 3 entries present
        // leaves the user with no achievements rather than some of them.
        std::set<std::uint16_t> unlocked;
        std::uint32_t size = 0;
        bool whole = document.GetUInt("size", size, true);
        if (whole && size != 0)
        {
            whole = document.Enter("vector", true) && size <= document.CurrentElementSize();
            for (std::uint32_t i = 0; whole && i < size; ++i)
            {
                std::uint16_t achievement = 0;
                whole = document.GetUShort(std::to_string(i), achievement, true);
                unlocked.insert(achievement);
            }
            if (whole)
            {
                document.Leave();
            }
        }
        if (whole)
        {
            m_unlockedAchievements = std::move(unlocked);
        }
    }
    return true;
}

// Turns the file's numbers into the ids of this run. It needs the complete map, so it runs after
// the object loop, and it translates the avatar's actor list first because the later steps walk
// that list.
void UserManager::ResolveUserObjectIds(const GameObjectPtr& avatar,
                                       const std::unordered_map<std::uint32_t, std::uint32_t>& newIds)
{
    GameObjectManager* objects = GAMEOBJECTMANAGER();
    if (avatar->HasULongList(USERACTORLIST))
    {
        std::vector<std::uint32_t>& owned = *avatar->ULongListAt(USERACTORLIST);
        owned = TranslateUserFileIds(owned, newIds);
    }
    std::vector<GameObjectPtr> listed;
    for (const std::uint32_t id : GetUserActorList(avatar->GetId()))
    {
        if (GameObjectPtr actor = objects->ObjectOrNull(id))
        {
            listed.push_back(actor);
        }
    }
    // The avatar joins its actors here, so its links are translated and its location flag is reset
    // in the same loops.
    listed.push_back(avatar);
    for (const GameObjectPtr& object : listed)
    {
        if (object->HasULongList(LINKEDOBJECTS))
        {
            std::vector<std::uint32_t>& links = *object->ULongListAt(LINKEDOBJECTS);
            links = TranslateUserFileIds(links, newIds);
        }
    }
    // A number without a loaded object becomes 0, so the avatar is not left pointing at an
    // unrelated id.
    if (std::uint32_t* interactor = FindValue<VariableMap::ULong>(*avatar, INTERACTORID); interactor && *interactor)
    {
        const auto found = newIds.find(*interactor);
        if (found == newIds.end())
        {
            LogConsoleFormat(LOGSOURCE(), L"did not find interactor object: #", *interactor);
        }
        *interactor = found != newIds.end() ? found->second : 0;
    }
    GameObjectPtr linked;
    // Runs after the translation, so an interactor that did not come back also counts as none; the
    // entrance then goes to the active actor.
    if ((!FindValue<VariableMap::ULong>(*avatar, INTERACTORID) || UserFileULong(*avatar, INTERACTORID) == 0) &&
        GetActiveActor(linked, true) && linked)
    {
        UseUserEntrance(linked, true);
    }
    // Items worn by owned actors go back onto them.
    const std::vector<std::uint32_t> items = Inventory::GetItems(avatar->GetId());
    for (const std::uint32_t actorId : GetUserActorList(avatar->GetId()))
    {
        const GameObjectPtr actor = objects->ObjectOrNull(actorId);
        // Actors that are missing or not active get nothing put back on them.
        if (!actor || !actor->TestBool(ACTIVE))
        {
            continue;
        }
        for (const std::uint32_t itemId : items)
        {
            const GameObjectPtr item = objects->ObjectOrNull(itemId);
            // The parent link is set to 0 before equipping, so the item starts out unattached.
            // Matching the id of an existing actor also shows that the field is present, which the
            // unchecked dereference relies on.
            if (item && UserFileULong(*item, PARENTID) == actorId && !item->TestBool(ACTIVE))
            {
                *FindValue<VariableMap::ULong>(*item, PARENTID) = 0;
                Inventory::EquipItem(avatar->GetId(), itemId, actorId, false, true, true);
            }
        }
    }
    // Done last. With the flag down, an animal's next save keeps its interactor and lets
    // KeepsAnimationOnSave keep its animation.
    for (const GameObjectPtr& object : listed)
    {
        if (object->TestBool(ACTOR))
        {
            if (bool* change = FindValue<VariableMap::Bool>(*object, APPLOCATIONCHANGE))
            {
                *change = false;
            }
        }
    }
}

// Decides whether WriteUserFile puts the animation codes back into the copy. The tests run in
// order: a missing object or a path animation refuses even the two codes accepted next.
bool UserManager::KeepsAnimationOnSave(std::int32_t code, std::uint32_t id) const
{
    const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id);
    if (!object || EconomyIsPathAnimation(object))
    {
        return false;
    }
    constexpr std::int32_t kNarcotized = 221;
    constexpr std::int32_t kDriveNarcotized = 490;
    if (code == kNarcotized || code == kDriveNarcotized)
    {
        return true;
    }
    // The code given is the one saved, not whatever the object plays by now.
    constexpr std::int32_t kFirstUnclassedCode = 700;
    // The range test comes first, so codes from 700 on never reach IsMountedClass: 699 is still
    // asked about, 700 is not.
    if (object->TestBool(AVATAR) && code < kFirstUnclassedCode && AnimCodes::IsMountedClass(code))
    {
        return true;
    }
    if (object->TestBool(ANIMAL))
    {
        // An animal keeps its animation only if it has the field and the field is false. A missing
        // field falls through to the refusal, in line with WriteUserFile, which takes it as
        // changing location.
        if (const bool* change = FindValue<VariableMap::Bool>(*object, APPLOCATIONCHANGE))
        {
            return !*change;
        }
    }
    return false;
}
