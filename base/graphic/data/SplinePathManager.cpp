/*
 * Gives access to one shared registry of paths, which frees them before its singleton is released.
 */
#include "base/graphic/data/SplinePathManager.h"

#include "base/utils/Singleton.h"

SplinePathManager::~SplinePathManager()
{
    Clear();
    ReleaseSingleton(this);
}

SplinePathManager* SplinePathManager::Instance()
{
    return AccessSingleton<SplinePathManager>();
}

void SplinePathManager::Clear()
{
    paths.clear();
}
