#include "base/terrain/TerrainImpl.h"

#include "base/utils/Singleton.h"

TerrainImpl* TERRAIN()
{
    return AccessSingleton<TerrainImpl>();
}

TerrainImpl::TerrainImpl() = default;

TerrainImpl::~TerrainImpl()
{
    ReleaseSingleton(this);
}
