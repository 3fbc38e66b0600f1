/*
 * Gives each private heap type one shared instance through AccessSingleton, and has each
 * destructor pass its own pointer to ReleaseSingleton, so the singleton bookkeeping learns that
 * the heap is going.
 */
#include "base/Application/PrivateHeaps.h"

#include "base/utils/Singleton.h"

UserEconomyHeap::~UserEconomyHeap()
{
    ReleaseSingleton(this);
}

GraphicSystemHeap::~GraphicSystemHeap()
{
    ReleaseSingleton(this);
}

GraphicObjectsHeap::~GraphicObjectsHeap()
{
    ReleaseSingleton(this);
}

UserEconomyHeap* USERECONOMYHEAP()
{
    return AccessSingleton<UserEconomyHeap>();
}

GraphicSystemHeap* GRAPHICSYSTEMHEAP()
{
    return AccessSingleton<GraphicSystemHeap>();
}

GraphicObjectsHeap* GRAPHICOBJECTSHEAP()
{
    return AccessSingleton<GraphicObjectsHeap>();
}
