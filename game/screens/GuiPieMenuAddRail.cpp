// Continuing a rail from its end, and the pie menu's placeholders.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiPieMenuBuildingActions.h"
#include "game/screens/GuiPieMenuTerms.h"
#include "game/screens/ScreensHooks.h"

namespace
{
constexpr std::int32_t kRailDisplayMode = 3;

GameObjectPtr RailObjectOrNull(std::uint32_t id)
{
    // Id 0 stands for no object and is never looked up, so callers can pass on the result of a
    // failed link search.
    return id != 0 && SingletonExists<GameObjectManager>() ? GAMEOBJECTMANAGER()->ObjectOrNull(id) : GameObjectPtr();
}

GameObjectPtr RailEndFrom(std::uint32_t pieceId)
{
    // The search returns an id, which is looked up in turn; an end that is not found comes back
    // empty.
    return pieceId != 0 ? RailObjectOrNull(CommandFindRailEnd(pieceId, true)) : GameObjectPtr();
}

// The rail piece of a catwalk: through its building, the building of its fence, or its jamb.
std::uint32_t CatwalkRailPieceId(const GameObjectPtr& object)
{
    using namespace pie_terms;
    // The first matching term decides: an object with BUILDING set is not tested for FENCE or
    // JAMB, even if its own search gives 0.
    if (IsSet(object, BUILDING))
    {
        return CommandGetCatwalkRailId(object);
    }
    if (IsSet(object, FENCE))
    {
        // A fence has no direct way to the rail here, so it goes through the building it is linked
        // to.
        const GameObjectPtr building = RailObjectOrNull(FindLinkedObjectWithFlag(object, BUILDING, 0));
        return building ? CommandGetCatwalkRailId(building) : 0;
    }
    if (IsSet(object, JAMB))
    {
        return FindLinkedObjectWithFlag(object, JAMBLESSRAIL, 0);
    }
    return 0;
}
} // namespace

// Tries the ways to a rail piece in a fixed order and follows the first that applies to the end of
// that rail. Empty for a null object or when no way applies.
GameObjectPtr FindRailEndForObject(const GameObjectPtr& object)
{
    using namespace pie_terms;
    if (!object)
    {
        return GameObjectPtr();
    }
    if (object->HasStringList(EMITTERTARGET) && IsSet(object, BUILDING))
    {
        // A building with emitter targets but no linked piece is not given up: it falls through to
        // the tests below.
        if (const std::uint32_t piece = FindLinkedObjectWithFlag(object, JAMBLESSRAIL, 0))
        {
            return RailEndFrom(piece);
        }
    }
    if (IsSet(object, JAMBLESSRAIL))
    {
        return RailEndFrom(object->GetId());
    }
    if (IsSet(object, CATWALK))
    {
        return RailEndFrom(CatwalkRailPieceId(object));
    }
    return GameObjectPtr();
}

bool GuiPieMenuAddRail::IsApplicable(GameObjectPtr object)
{
    if (!object)
    {
        return false;
    }
    const GameObjectPtr end = FindRailEndForObject(object);
    // Without the cell partition system the build area cannot be tested, and the action is not
    // offered.
    return end && SingletonExists<CCellPartitionSystemImpl>() && !CELLPARTITIONSYSTEM()->IsOutsideBuildArea(end);
}

void GuiPieMenuAddRail::Execute()
{
    // Searched again on execution, as IsApplicable keeps no result and the rail may have changed
    // since.
    const GameObjectPtr end = FindRailEndForObject(GetTargetObject());
    if (!end)
    {
        return;
    }
    // The build tools start at the end's FRONTTRANSLATION rather than under the pointer.
    if (CommandAddRailFromObject(end) && SingletonExists<GraphicSystemImpl>())
    {
        GRAPHICSYSTEM()->placementOverlayKind = kRailDisplayMode;
    }
    // Runs whether or not the build was started above; only a missing end skips it.
    CommandUpdateRailObjects(end);
}

bool GuiPieMenuIncreaseArea::IsApplicable(GameObjectPtr)
{
    return false;
}

void GuiPieMenuIncreaseArea::Execute()
{
    // The re-test that guards every action never passes here.
}

bool GuiPieMenuPlaceholder::IsApplicable(GameObjectPtr)
{
    return false;
}

void GuiPieMenuPlaceholder::Execute()
{
    // IsApplicable keeps the item hidden, so this is reached only when Execute is called directly.
    LogDebugFormat(LOGSOURCE(), L"Not implemented!");
}
