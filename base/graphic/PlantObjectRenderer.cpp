/*
 * Keeps object ids in a set, so registering twice stores one entry and a single unregister removes
 * it.
 */
#include "base/graphic/PlantObjectRenderer.h"

#include "base/GameObject/GameObject.h"

void PlantObjectRenderer::RegisterObject(const GameObjectPtr& object)
{
    if (object)
    {
        m_objects.insert(object->GetId());
    }
}

void PlantObjectRenderer::UnregisterObject(const GameObjectPtr& object)
{
    if (object)
    {
        m_objects.erase(object->GetId());
    }
}
