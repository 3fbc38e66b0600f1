// Stripping an object of every reference to other objects, places and running actions, so that
// it can be stored apart from its location (object sets, user files).
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"

#include <initializer_list>
#include <string>
#include <type_traits>

namespace
{
// Cuts an object's ties by overwriting the variables that hold them, leaving empty lists, zeros or
// "none" marks behind. ClearObjectLinks is the entry: it reads the object's type flags and passes
// the matching groups of keys to Reset. Reset tries the key in the variable maps and hands the
// stored value to ResetValue, which picks the empty form from the value's type. Candidate lists
// are reached by names built from a word, the other links mostly by fixed keys.
template <class T> struct IsVector : std::false_type
{
};
template <class T> struct IsVector<std::vector<T>> : std::true_type
{
};

// The branch is chosen at compile time from T. The number reaches only bools and arithmetic types,
// so -1 becomes true in a bool and 0xFFFFFFFF in an unsigned 32-bit value. A type that fits no
// branch is left unchanged.
template <class T> void ResetValue(T& value, std::int64_t number)
{
    if constexpr (IsVector<T>::value || std::is_same_v<T, std::string> || std::is_same_v<T, std::wstring>)
    {
        value.clear();
    }
    else if constexpr (std::is_same_v<T, bool>)
    {
        value = number != 0;
    }
    else if constexpr (std::is_arithmetic_v<T>)
    {
        value = static_cast<T>(number);
    }
    else if constexpr (std::is_same_v<T, PathPosition>)
    {
        // Only the cell is dropped; the rest of the position keeps its values.
        value.cell = -1;
    }
    else if constexpr (std::is_same_v<T, Vec3f>)
    {
        value = Vec3f();
    }
}

// The key's variables, whatever their type: lists emptied, texts cleared, numbers set to the
// value (the schema's types differ between keys, and the type data may give its own).
void Reset(GameObject& object, KeyId key, std::int64_t number)
{
// The tests are not chained with else, so a key held in more than one map is reset in each of
// them. A key the object lacks is passed over.
#define MENAGERIE_RESET_VARIABLE(word, type)                                                                           \
    if (object.Has##word(key))                                                                                         \
    {                                                                                                                  \
        ResetValue(*object.word##At(key), number);                                                                     \
    }
    MENAGERIE_VARIABLE_MAPS(MENAGERIE_RESET_VARIABLE)
#undef MENAGERIE_RESET_VARIABLE
}

void ResetAll(GameObject& object, std::initializer_list<KeyId> keys, std::int64_t number = 0)
{
    for (KeyId key : keys)
    {
        Reset(object, key, number);
    }
}

KeyId KeyOf(const std::string& name)
{
    return KEYREGISTRY()->GetKeyId(name.c_str());
}

// "list" + word, its value list and its position.
void ResetCandidateList(GameObject& object, const std::string& word)
{
    // The word "mud" gives "listmud", "listmudvalue" and "listmudpos".
    Reset(object, KeyOf("list" + word), 0);
    Reset(object, KeyOf("list" + word + "value"), 0);
    Reset(object, KeyOf("list" + word + "pos"), 0);
}

void ResetNeeds(GameObject& object)
{
    if (object.HasNeedCodeList(NEEDLIST))
    {
        // NEEDLIST itself is kept: it says which needs the object has, and only what was found for
        // them is cleared.
        const std::vector<NeedCode> needs = *object.NeedCodeListAt(NEEDLIST);
        for (NeedCode code : needs)
        {
            const std::string& name = NeedCodes::GetName(code);
            if (name.empty() || !object.HasFloat(KeyOf("need" + name)))
            {
                continue;
            }
            // A need with the list flag keeps several candidates; one without it has a single
            // position under "pos" + name.
            if (NeedCodes::HasListFlag(code))
            {
                ResetCandidateList(object, name);
            }
            else
            {
                Reset(object, KeyOf("pos" + name), 0);
            }
        }
    }
    Reset(object, NEEDLISTPOS, 0);
    // These words are cleared whether or not a code in NEEDLIST names them.
    for (const char* word : {"rockside", "swimwater", "playactor", "mud", "waterside", "wateractor", "lawn",
                             "fleshactor", "fishactor", "insectactor", "cleanotheractor", "copulateactor", "eatactor",
                             "strokeactor", "milkactor", "parentactor", "escape"})
    {
        ResetCandidateList(object, word);
    }
    ResetAll(object, {NEWINTERACTORLIST, NEWCELLLIST});
}

void ResetActor(GameObject& object)
{
    ResetAll(object, {LAYERIDLIST, COLLIDING, TARGETTRANSLATION, INTERACTORID, INTERACTORNODENAME, COLLIDERLIST, WAYID,
                      INDICATIONLAYERGEOMVISUALISATION, INDICATIONOBJECTVISUALISATION, LASTWAYPOINTACTIONKEYRESET,
                      LASTWAYPOINTACTIONKEY});
    ResetAll(object, {OBJECTSCANCENTER, COLLIDERSCANCENTER}, -1);
    // Here "none" is 0xFFFF, not 0 or -1, so these two keys need a call of their own.
    ResetAll(object, {WAYCURRENTWAYPOINT, WAYLASTWAYPOINT}, 0xFFFF);
    // No target: a position without cell, or a vector whose third component says none.
    if (object.HasPosition(TARGETPOS))
    {
        object.PositionAt(TARGETPOS)->cell = -1;
    }
    else if (object.HasVec3(TARGETPOS))
    {
        // Only the third component changes. Reset would zero the whole vector, and a z of 0 does
        // not say "no target".
        object.Vec3At(TARGETPOS)->z = -1.0f;
    }
    for (const char* word : {"door", "roofing"})
    {
        ResetCandidateList(object, word);
    }
}
} // namespace

namespace AppGameObject
{
void ClearObjectLinks(const GameObjectPtr& pointer)
{
    if (!pointer)
    {
        return;
    }
    GameObject& object = *pointer;
    const bool actor = object.TestBool(ACTOR);
    if (actor)
    {
        // Runs before the cell, position and target keys below are overwritten.
        ResetNavigationTarget(pointer);
    }
    Reset(object, CELL, -1);
    // Not done through Reset, which would also zero a plain vector stored under POSITION.
    if (object.HasPosition(POSITION))
    {
        object.PositionAt(POSITION)->cell = -1;
    }
    Reset(object, PARENTID, 0);
    if (object.TestBool(RAILVEHICLE))
    {
        ResetAll(object, {FRONTINTERACTOR, BACKINTERACTOR});
    }
    ResetAll(object, {CHILDIDLIST, LIMBIDLIST, LINKEDOBJECTS, LINKEDDIRECTIONS});
    if (actor)
    {
        ResetActor(object);
    }
    // The flags are tested independently, here and below, so an object that carries several of
    // them goes through each matching block.
    if (object.TestBool(ANIMAL) || object.TestBool(VISITOR) || object.TestBool(STAFF) || object.TestBool(VEHICLE))
    {
        ResetNeeds(object);
    }
    if (object.TestBool(ANIMAL) || (object.TestBool(VISITOR) && object.TestBool(RIOTER)))
    {
        ResetCandidateList(object, "herd");
        ResetCandidateList(object, "fence");
    }
    if (object.TestBool(VISITOR))
    {
        for (const char* word : {"wayside", "rideactor", "feedsoilageactor", "watchactor"})
        {
            ResetCandidateList(object, word);
        }
        Reset(object, KeyOf("lastwaycell"), -1);
        Reset(object, LASTWAYCELLLIST, 0);
    }
    if (object.TestBool(STAFF))
    {
        ResetCandidateList(object, "workactor");
        ResetCandidateList(object, "workcell");
    }
    // Pairs of a type flag and the key that goes with it; the key is reset only when the flag is
    // set. Zero suits both kinds of key, as it empties a list and clears an id.
    const std::pair<KeyId, KeyId> owned[] = {{INVENTORY, INVENTORYLIST},
                                             {ANIMALOWNER, USERACTORLIST},
                                             {WAY, WAYPOINTLIST},
                                             {WAYPOINT, WAYPARENTID},
                                             {AVATAR, QUESTIDLIST}};
    for (const auto& [flag, key] : owned)
    {
        if (object.TestBool(flag))
        {
            Reset(object, key, 0);
        }
    }
}
} // namespace AppGameObject
