// Where an actor enters a location: the portal back to where it came from, a portal or
// multi-target portal whose target matches, a location entrance by name, marker or actor type,
// else the middle of the terrain.
#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/StateMachine.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/MTRand.h"
#include "base/utils/StringConvert.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectCreateHelpers.h"
#include "game/objects/AppGameObjectHooks.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
// Height used only with the terrain's middle, when no portal or entrance decides the place.
constexpr float kEntryHeight = 1500.0f;
// Written to the actor's AI state target: this one when the chosen entry is a building, the
// outdoor one otherwise.
constexpr std::int32_t kTargetIndoor = 3;
constexpr std::int32_t kTargetOutdoor = 2;

std::wstring WStringOf(const GameObjectPtr& object, KeyId key)
{
    return object->HasWString(key) ? *object->WStringAt(key) : std::wstring();
}

// A missing string reads as empty, so callers can compare without testing for the key.
std::string StringOf(const GameObjectPtr& object, KeyId key)
{
    return object->HasString(key) ? *object->StringAt(key) : std::string();
}

// The objects of the manager's index of the flag, in id order (the index is unordered).
std::vector<GameObjectPtr> Flagged(KeyId flag)
{
    std::vector<GameObjectPtr> objects;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetFlaggedObjects(flag))
    {
        if (object && object->TestBool(flag))
        {
            objects.push_back(object);
        }
    }
    // The order matters to the callers: ChooseEntrance falls back on the first entry, and the
    // portal search keeps the last match. Unsorted, both would vary with the index.
    std::sort(objects.begin(), objects.end(),
              [](const GameObjectPtr& a, const GameObjectPtr& b) { return a->GetId() < b->GetId(); });
    return objects;
}

// How strict the match is depends on the mode. A client matches nothing. A location service
// accepts either the state or the location. Otherwise the state must agree, and the location too
// unless the portal names none, so a portal with just a state takes actors from any location of
// that state.
bool PairMatches(const std::string& state, const std::string& location, const std::string& lastState,
                 const std::wstring& lastLocation)
{
    const std::wstring wideLocation = ToWide(location);
    if (HasAppModeFlag(kAppModeClient))
    {
        return false;
    }
    if (HasAppModeFlag(kAppModeLocationService))
    {
        return state == lastState || wideLocation == lastLocation;
    }
    return state == lastState && (location.empty() || wideLocation == lastLocation);
}

bool PortalMatches(const GameObjectPtr& portal, bool multiTarget, const std::string& lastState,
                   const std::wstring& lastLocation)
{
    if (!multiTarget)
    {
        return PairMatches(StringOf(portal, TARGETSTATE), StringOf(portal, TARGETLOCATION), lastState, lastLocation);
    }
    if (!portal->HasStringList(TARGETSTATELIST))
    {
        return false;
    }
    const std::vector<std::string>& states = *portal->StringListAt(TARGETSTATELIST);
    // Static, so that both branches below yield an existing list and the reference binds without a
    // copy or a dangling temporary.
    static const std::vector<std::string> none;
    const std::vector<std::string>& locations =
        portal->HasStringList(TARGETLOCATIONLIST) ? *portal->StringListAt(TARGETLOCATIONLIST) : none;
    if (locations.size() < states.size())
    {
        // A hand-made or damaged level: the states without a location match nothing.
        static std::set<std::uint32_t> reported;
        // The insert succeeds once per portal id, which limits the message to one for each portal
        // however often actors enter.
        if (reported.insert(portal->GetId()).second)
        {
            LogConsoleFormat(LOGSOURCE(), L"Portal #: TARGETLOCATIONLIST is shorter than TARGETSTATELIST",
                             portal->GetId());
        }
    }
    // State j belongs to location j. With three states and two locations, only the first two pairs
    // are compared.
    for (std::size_t j = 0; j < states.size() && j < locations.size(); ++j)
    {
        if (PairMatches(states[j], locations[j], lastState, lastLocation))
        {
            return true;
        }
    }
    return false;
}

// Tries name or marker first, then the actor's type, and finally takes the entrance with the
// lowest id. Null only when the location has no entrance at all.
GameObjectPtr ChooseEntrance(const GameObjectPtr& actor, const std::wstring& entranceName)
{
    const std::vector<GameObjectPtr> entrances = Flagged(LOCATIONENTRANCE);
    std::vector<GameObjectPtr> candidates;
    if (!entranceName.empty())
    {
        for (const GameObjectPtr& entrance : entrances)
        {
            if (WStringOf(entrance, OBJECTNAME) == entranceName || WStringOf(entrance, OBJECTMARKER) == entranceName)
            {
                candidates.push_back(entrance);
            }
        }
    }
    // Also reached when a name was given but no entrance bears it, so an unknown name falls back
    // to the type.
    if (candidates.empty())
    {
        for (const GameObjectPtr& entrance : entrances)
        {
            if (entrance->HasWStringList(LOCATIONENTRANCEFOR))
            {
                const std::vector<std::wstring>& types = *entrance->WStringListAt(LOCATIONENTRANCEFOR);
                if (std::find(types.begin(), types.end(), actor->GetName()) != types.end())
                {
                    candidates.push_back(entrance);
                }
            }
        }
    }
    if (!candidates.empty())
    {
        // The bound passed is the last index: three candidates ask for RandomInt(2). The clamp
        // below keeps the index inside the list whatever comes back.
        const std::uint32_t pick = MTRAND()->RandomInt(static_cast<std::uint32_t>(candidates.size() - 1));
        return candidates[std::min<std::size_t>(pick, candidates.size() - 1)];
    }
    return entrances.empty() ? GameObjectPtr() : entrances.front();
}
} // namespace

namespace AppGameObject
{
// Candidates are tried in a fixed order: the remembered return portal, a portal whose target
// matches, then an entrance. The actor is placed even if none is found, and out stays null in that
// case. Something that is not an actor is left untouched, also with null.
GameObjectPtr& UseEntrance(GameObjectPtr& out, const GameObjectPtr& actor, bool usePortal, bool useEntrance,
                           const std::wstring& entranceName)
{
    out = nullptr;
    if (!actor || !actor->TestBool(ACTOR))
    {
        return out;
    }
    GameObjectPtr chosen;
    if (usePortal)
    {
        const std::wstring lastLocation = WStringOf(actor, APPLASTLOCATION);
        const std::string lastState = StringOf(actor, APPLASTSTATE);
        const std::uint32_t remembered = FindReturnPortal(lastLocation, lastState);
        if (remembered != 0)
        {
            const GameObjectPtr portal = GAMEOBJECTMANAGER()->ObjectOrNull(remembered);
            // The remembered id may be stale. If it no longer names a portal, this is logged and
            // the search below takes over.
            if (portal && portal->TestBool(PORTAL))
            {
                chosen = portal;
            }
            else
            {
                LogConsoleFormat(LOGSOURCE(), L"invalid id @ portal selection?");
            }
        }
        if (!chosen)
        {
            // The loops do not stop at a match, so the last one wins: the highest id, with
            // multi-target portals overriding plain ones. If portals 4 and 9 and multi-target
            // portal 6 match, 6 is chosen.
            for (const bool multiTarget : {false, true})
            {
                for (const GameObjectPtr& portal : Flagged(multiTarget ? MULTITARGETPORTAL : PORTAL))
                {
                    if (PortalMatches(portal, multiTarget, lastState, lastLocation))
                    {
                        chosen = portal;
                    }
                }
            }
        }
    }
    if (useEntrance && !chosen)
    {
        chosen = ChooseEntrance(actor, entranceName);
    }

    TerrainImpl* terrain = TERRAIN();
    const float middle = terrain->GetTerrainSize() / 2.0f;
    Vec3f position(middle, middle, kEntryHeight);
    float heading = 0.0f;
    if (chosen && usePortal && (chosen->TestBool(PORTAL) || chosen->TestBool(MULTITARGETPORTAL)))
    {
        const Vec3f at = AppGameObjectCreation::Vec3Of(chosen, TRANSLATION);
        // The way out lies a quarter turn from the portal's rotation. Rotation 0 gives -pi/2,
        // which wraps to 3pi/2; one correction is enough for rotations between 0 and a full turn.
        heading = AppGameObjectCreation::Vec3Of(chosen, ROTATION).z - AppGameObjectCreation::Pi() / 2.0f;
        if (heading < 0.0f)
        {
            heading += 2.0f * AppGameObjectCreation::Pi();
        }
        else if (heading >= 2.0f * AppGameObjectCreation::Pi())
        {
            heading -= 2.0f * AppGameObjectCreation::Pi();
        }
        // Three actor depths before the portal's own depth: the actor steps out clear of it.
        const float distance = 3.0f * AppGameObjectCreation::Vec3Of(actor, DIMENSION).y +
                               AppGameObjectCreation::Vec3Of(chosen, DIMENSION).y;
        // Example: with actor depth 50 and portal depth 100 the distance is 250. At heading 3pi/2
        // the cosine is 0 and the sine of the negated heading is 1, so the actor stands 250
        // further along y.
        position = Vec3f(at.x + std::cos(-heading) * distance, at.y + std::sin(-heading) * distance, 0.0f);
        float ground = 0.0f;
        // The height stays 0 if the terrain has none to give at that point.
        if (terrain->GetHeightAt(nullptr, position.x, position.y, ground))
        {
            position.z = ground;
        }
    }
    else if (chosen && useEntrance && chosen->TestBool(LOCATIONENTRANCE))
    {
        // An entrance is used exactly as it stands, with its own height and heading and no offset
        // or terrain lookup.
        position = AppGameObjectCreation::Vec3Of(chosen, TRANSLATION);
        heading = AppGameObjectCreation::Vec3Of(chosen, ROTATION).z;
    }
    PlaceEnteringActor(actor, position, heading);

    if (chosen)
    {
        const bool building = chosen->TestBool(BUILDING);
        // Updates only an actor that already has the variable; the AI state target below is
        // treated the same way.
        if (actor->HasBool(INDOOR))
        {
            *actor->BoolAt(INDOOR) = building;
        }
        // A building or a mountable object becomes the actor's interactor; other portals and
        // entrances merely give the position.
        if (building || chosen->TestBool(MOUNTABLE))
        {
            SetActorInteractor(actor, chosen->GetId());
        }
        if (actor->HasLong(AISTATETARGET))
        {
            StateMachine::SetAIStateTarget(actor, building ? kTargetIndoor : kTargetOutdoor);
        }
    }
    out = chosen;
    return out;
}
} // namespace AppGameObject
