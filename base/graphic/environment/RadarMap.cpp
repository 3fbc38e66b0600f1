/*
 * Takes the radar map's size from the terrain on Initialize and Reset only; a terrain loaded later
 * needs another Reset.
 */
#include "base/graphic/environment/RadarMap.h"

#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"

RadarMap* RADARMAP()
{
    return AccessSingleton<RadarMap>();
}

RadarMap::~RadarMap()
{
    ReleaseSingleton(this);
}

bool RadarMap::Initialize()
{
    Reset();
    return true;
}

void RadarMap::Reset()
{
    m_Size = SingletonExists<TerrainImpl>() ? TERRAIN()->GetNumGridPoints() : 0;
}
