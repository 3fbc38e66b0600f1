/*
 * Fills the screens' hook table with calls into the build system, so that the screens can drive it
 * without including it. Installing the entries touches no singleton: the lambdas capture nothing
 * and look the build system up when they are called. The two id queries and the cell price test
 * that their singleton exists and answer 0 without it; the other lambdas go straight to the build
 * system.
 */
#include "game/build/BuildCommandScreensHooks.h"

#include "base/terrain/TerraformBrush.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/screens/ScreensHooks.h"

void AddBuildCommandScreensHooks(ScreensHooks& hooks)
{
    hooks.getFocusedObjectId = &BuildSystemImpl::GetFocusedObject;
    // 0 stands for no object, so a missing build system reads like an empty hand.
    hooks.getBuildObjectId = [] { return SingletonExists<BuildSystemImpl>() ? BUILDSYSTEM()->buildObjectId : 0u; };
    hooks.getMovedObjectId = [] { return SingletonExists<BuildSystemImpl>() ? BUILDSYSTEM()->movedObjectId : 0u; };
    hooks.dropPickedObject = [] { BUILDSYSTEM()->DropPickedObject(); };
    hooks.pickUpObject = [](std::uint32_t id) { BUILDSYSTEM()->PickUpObject(id); };
    hooks.beginMoveObject = [](const GameObjectPtr& object, bool rotating, bool obstacle, bool atPointer)
    { return BUILDSYSTEM()->BeginMoveObject(object, rotating, obstacle, atPointer); };
    hooks.canRemoveObject = &CanRemoveObject;
    hooks.deleteFocusedObjects = [] { BUILDSYSTEM()->DeleteFocusedObjects(); };
    hooks.deleteSelectedObjects = [] { BUILDSYSTEM()->DeleteSelectedObjects(); };
    hooks.selectBuildObject = [](const GameObjectPtr& object) { BUILDSYSTEM()->SelectBuildObject(object); };
    hooks.addFenceFromObject = [](const GameObjectPtr& piece) { return BUILDSYSTEM()->AddFenceFromObject(piece); };
    hooks.addRailFromObject = [](const GameObjectPtr& railEnd) { return BUILDSYSTEM()->AddRailFromObject(railEnd); };
    // The tool table holds one settings record per ground and way type; its price is per cell.
    hooks.buildToolCellCost = [](const std::wstring& typeName) -> std::int32_t
    {
        if (!SingletonExists<CBuildToolsImpl>())
        {
            return 0;
        }
        const CBuildToolsImpl::ToolTable& tools = BUILDTOOLS()->GetToolTable();
        // A lookup with find adds no record for an unknown type name; an unknown name and a null
        // record both cost 0.
        const auto found = tools.find(typeName);
        return found != tools.end() && found->second ? found->second->m_Price : 0;
    };
}
