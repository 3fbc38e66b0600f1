/*
 * Lets callers make, update and release graphics without an entry in the system's object map, and
 * set shader constants or the snow stage of a single graphic.
 */
#include "base/GameObject/GameObject.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/GraphicSystemImpl.h"

GraphicObjectPtr GraphicSystemImpl::CreateUnregisteredGraphic(const GameObjectPtr& object)
{
    return MakeGraphicObject(object);
}

void GraphicSystemImpl::DestroyUnregisteredGraphic(GraphicObjectPtr& graphic)
{
    ReleaseGraphic(graphic);
}

void GraphicSystemImpl::UpdateUnregisteredGraphic(GraphicObject& graphic, GameObject& object, NiCamera* camera)
{
    // No parent, forced, and left unmarked: the graphic is fully synced on each call, even twice
    // in one frame.
    SyncGraphic(nullptr, GameTime(), &graphic, &object, camera, true, true);
}

void GraphicSystemImpl::SetShaderConstantsFor(NiCamera* camera, GraphicObject* graphic)
{
    SetPassConstants(camera);
    if (graphic)
    {
        SetObjectConstants(*graphic);
    }
}

void GraphicSystemImpl::SetSnowStage(GraphicObject& graphic, float stage)
{
    // For graphics not flagged as actors, the next SyncAppearance overwrites this slot.
    if (graphic.snowFactors[1] != stage)
    {
        graphic.snowFactors[1] = stage;
        GraphicObject::BuildRenderKey(&graphic, kRenderKeySnow);
    }
}
