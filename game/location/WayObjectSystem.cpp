#include "game/location/WayObjectSystem.h"

#include "base/GameObject/GameObject.h"
#include "base/utils/Singleton.h"

WayObjectSystem* WAYOBJECTSYSTEM()
{
    return AccessSingleton<WayObjectSystem>();
}

WayObjectSystem::~WayObjectSystem()
{
    ReleaseSingleton(this);
}

bool WayObjectSystem::Initialize()
{
    m_pending.clear();
    return true;
}

void WayObjectSystem::UpdateWayTile(std::int32_t cell, const GameObjectPtr& object)
{
    if (object)
    {
        m_pending.emplace(cell, object->GetId());
    }
}

std::set<WayObjectSystem::TileKey> WayObjectSystem::TakePendingTiles()
{
    std::set<TileKey> taken;
    taken.swap(m_pending);
    return taken;
}
