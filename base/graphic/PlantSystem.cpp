#include "base/graphic/PlantSystem.h"

#include "base/utils/Singleton.h"

PlantSystem* PLANTSYSTEM()
{
    return AccessSingleton<PlantSystem>();
}

PlantSystem::~PlantSystem()
{
    ReleaseSingleton(this);
}
