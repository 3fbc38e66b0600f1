/*
 * Brings an object read from a saved document into the shape the running game expects, then hands
 * it to the systems. ApplyObjectFixUps runs the steps in sequence: it drops objects that must not
 * survive a load, applies the corrections that depend on the file version, evens out parallel
 * lists for files of any version, and registers last. The helpers change the object in place and
 * share no state. Registration has to stay at the end, so that the systems meet the corrected
 * values.
 */
#include "game/services/LoadSaveObjectFixUps.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/objects/AppGameObject.h"

#include <string>
#include <vector>

namespace
{
// Visitors of files before this version got no texture index of their own.
constexpr std::int32_t kFirstVersionWithVisitorTextures = 44;
// Before this version the AI states 15 and 20 existed; both became 16.
constexpr std::int32_t kFirstVersionWithoutOldStates = 64;
constexpr std::int32_t kOldAIStateA = 15;
constexpr std::int32_t kOldAIStateB = 20;
constexpr std::int32_t kMergedAIState = 16;
// Before this version animals kept their partner lists apart from the herd.
constexpr std::int32_t kFirstVersionWithPartnerLists = 68;
// Before this version LINKEDDIRECTIONS could be shorter than LINKEDOBJECTS.
constexpr std::int32_t kFirstVersionWithLinkedDirections = 69;

// Derives the texture from the object's id, so the same id and list length give the same index at
// each load. With 4 textures there are 5 slots: id 17 gives 17 % 5 - 1 = 1, and id 15 gives 0 - 1
// = -1.
void FixVisitorTexture(GameObject& object)
{
    const std::vector<std::string>* textures =
        object.HasStringList(TEXTURELIST) ? object.StringListAt(TEXTURELIST) : nullptr;
    if (!textures || textures->empty() || !object.HasLong(TEXTUREINDEX))
    {
        return;
    }
    // Unsigned on purpose: (id mod (n + 1)) - 1 lies between -1 and n - 1.
    const std::uint32_t slots = static_cast<std::uint32_t>(textures->size()) + 1;
    *object.LongAt(TEXTUREINDEX) = static_cast<std::int32_t>(object.GetId() % slots) - 1;
}

// Overwrites the partner lists an animal already has with its herd list, and the value lists
// beside them with the herd's values. An animal without LISTHERD ends up with empty partner lists;
// lists that are absent are not created.
void FixPartnerLists(GameObject& object)
{
    const struct
    {
        KeyId ids;
        KeyId values;
    } pairs[] = {
        {LISTPLAYACTOR, LISTPLAYACTORVALUE},         {LISTCLEANOTHERACTOR, LISTCLEANOTHERACTORVALUE},
        {LISTSTROKEACTOR, LISTSTROKEACTORVALUE},     {LISTPARENTACTOR, LISTPARENTACTORVALUE},
        {LISTCOPULATEACTOR, LISTCOPULATEACTORVALUE},
    };
    const std::vector<std::uint32_t> herd =
        object.HasULongList(LISTHERD) ? *object.ULongListAt(LISTHERD) : std::vector<std::uint32_t>();
    const std::vector<float> herdValues =
        object.HasFloatList(LISTHERDVALUE) ? *object.FloatListAt(LISTHERDVALUE) : std::vector<float>();
    for (const auto& pair : pairs)
    {
        // Without the id list its value list is left alone too, since the two are read as a pair.
        if (!object.HasULongList(pair.ids))
        {
            continue;
        }
        *object.ULongListAt(pair.ids) = herd;
        if (object.HasFloatList(pair.values))
        {
            *object.FloatListAt(pair.values) = herdValues;
        }
    }
}

template <class List> void ResizeIfPresent(List* list, std::size_t size)
{
    if (list)
    {
        list->resize(size);
    }
}

// PROVIDEITEMLIST sets the length, and entry i of each list beside it belongs to item i. Longer
// lists lose their tail, shorter ones gain default entries, and missing ones stay missing.
void FixProvidedItems(GameObject& object)
{
    if (!object.HasStringList(PROVIDEITEMLIST))
    {
        return;
    }
    const std::size_t n = object.StringListAt(PROVIDEITEMLIST)->size();
    ResizeIfPresent(object.HasBoolList(PROVIDEITEMOPENLIST) ? object.BoolListAt(PROVIDEITEMOPENLIST) : nullptr, n);
    ResizeIfPresent(object.HasLongList(PROVIDEITEMFEELIST) ? object.LongListAt(PROVIDEITEMFEELIST) : nullptr, n);
    ResizeIfPresent(object.HasLongList(PROVIDEITEMINCOMELIST) ? object.LongListAt(PROVIDEITEMINCOMELIST) : nullptr, n);
    ResizeIfPresent(
        object.HasInt64List(PROVIDEITEMINCOMETOTALLIST) ? object.Int64ListAt(PROVIDEITEMINCOMETOTALLIST) : nullptr, n);
}
} // namespace

// The version checks are independent, so a file passes through each correction newer than itself:
// version 50 skips the texture step but gets the state, partner and direction steps.
bool ApplyObjectFixUps(const GameObjectPtr& handle, std::int32_t fileVersion)
{
    GameObject& object = *handle;
    // This comes first because a removed object needs no corrections; the reference must not be
    // used after RemoveObject, and the false result tells the caller that the object is gone.
    if (object.TestBool(NOSAVE))
    {
        GAMEOBJECTMANAGER()->RemoveObject(object.GetId());
        return false;
    }
    if (fileVersion < kFirstVersionWithVisitorTextures && object.TestBool(VISITOR))
    {
        FixVisitorTexture(object);
    }
    if (fileVersion < kFirstVersionWithoutOldStates && object.HasLong(AISTATE))
    {
        std::int32_t& state = *object.LongAt(AISTATE);
        if (state == kOldAIStateA || state == kOldAIStateB)
        {
            state = kMergedAIState;
        }
    }
    if (fileVersion < kFirstVersionWithPartnerLists && object.TestBool(ANIMAL))
    {
        FixPartnerLists(object);
    }
    if (fileVersion < kFirstVersionWithLinkedDirections && object.HasBoolList(LINKEDDIRECTIONS))
    {
        // With three linked objects and a single direction, two false entries are added; without
        // LINKEDOBJECTS the length is 0 and the directions are emptied.
        const std::size_t links = object.HasULongList(LINKEDOBJECTS) ? object.ULongListAt(LINKEDOBJECTS)->size() : 0;
        object.BoolListAt(LINKEDDIRECTIONS)->resize(links, false);
    }
    FixProvidedItems(object);
    if (object.HasBoolList(UPGRADEOPENLIST))
    {
        const std::size_t upgrades = object.HasStringList(UPGRADELIST) ? object.StringListAt(UPGRADELIST)->size() : 0;
        object.BoolListAt(UPGRADEOPENLIST)->resize(upgrades, false);
    }
    // The cell is counted again when the object registers.
    if (object.HasInt(CELL))
    {
        *object.IntAt(CELL) = -1;
    }
    // An inactive object is still corrected and kept, hence the true result, but it is not
    // registered here.
    if (object.TestBool(ACTIVE))
    {
        AppGameObject::RegisterWithSystems(handle);
    }
    return true;
}
