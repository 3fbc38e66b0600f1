/*
 * Brings up the collision system step by step: path-finding module and cell partition, the system
 * itself, then its library, ground mesh, shapes and contexts.
 */
#include "CollisionWorld.h"

#include "GroundMesh.h"
#include "MinimalApplication.h"

#include "base/ai/CollisionStartSteps.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/collision/cErrorHandler.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "platform/pathfinding/PathFindingModule.h"

namespace testsupport
{
bool StartCollisionWorld(int groundSide)
{
    RegisterPathFindingModule();
    CELLPARTITIONSYSTEM()->Reinitialize();
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    {
        // The application serves this one start step and is gone before the library is set.
        MinimalApplication application;
        if (!StartCollisionSystem(application))
        {
            return false;
        }
    }
    collision->SetLibrary(PathFindingEntryPoint(PathErrorHandler()));
    collision->SetGroundMesh(MakeGroundMesh(groundSide));
    // A failure here leaves the module registered, so StopCollisionWorld is still due.
    if (!collision->BuildShapeLadder())
    {
        return false;
    }
    collision->CreateGroupsAndContexts();
    collision->QueryCallBack().budget = -1;
    return true;
}

void StopCollisionWorld()
{
    UnregisterPathFindingModule();
}
} // namespace testsupport
