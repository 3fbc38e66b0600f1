/*
 * Keeps a set of object ids, so registering an object twice counts once, and draws the grass scene
 * for a camera.
 */
#include "base/graphic/environment/PlantObjectRenderer.h"

#include "base/GameObject/GameObject.h"
#include "engine/main/scene/NiCamera.h"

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

void PlantObjectRenderer::Render(NiCamera* camera, bool withShadowMap)
{
    // An early return leaves shadowMapBound and drawCount as the last real draw set them.
    if (!camera || !grass)
    {
        return;
    }
    shadowMapBound = withShadowMap;
    grass->CullAndCollect(*camera);
    ++drawCount;
}
