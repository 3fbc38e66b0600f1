/*
 * Hands out the one shared GraphicSystemData and gives up its singleton registration on
 * destruction.
 */
#include "base/graphic/system/GraphicSystemData.h"

#include "base/utils/Singleton.h"

GraphicSystemData* GRAPHICSYSTEMDATA()
{
    return AccessSingleton<GraphicSystemData>();
}

GraphicSystemData::~GraphicSystemData()
{
    ReleaseSingleton(this);
}
