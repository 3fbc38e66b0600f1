#include "base/graphic/objects/GraphicHooks.h"

#include "base/GameObject/GameObjectPtr.h"
#include "engine/main/math/NiPoint3.h"

GameObjectPtr& CreateIndicationObject(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder,
                                      std::uint32_t id, std::uint32_t childId)
{
    if (const auto create = GraphicHooks::Get().createIndicationObject)
    {
        return create(out, name, folder, id, childId);
    }
    return out;
}

void ActivateIndicationObject(const GameObjectPtr& object, bool withChildren)
{
    GraphicHooks::Tell(&GraphicHooks::activateIndicationObject, object, withChildren);
}

void DestroyIndicationObject(std::uint32_t id)
{
    GraphicHooks::Tell(&GraphicHooks::destroyIndicationObject, id);
}

float CurrentSnow()
{
    return GraphicHooks::Ask(&GraphicHooks::currentSnow, 0.0f);
}

const void* CollisionRecordOf(GameObject& object)
{
    return GraphicHooks::Ask(&GraphicHooks::collisionRecord, nullptr, object);
}

std::int32_t ShapeOutlinePointCount(const void* record)
{
    return GraphicHooks::Ask(&GraphicHooks::shapeOutlinePoints, 0, record);
}

bool ShapeOutlineOf(const void* record, std::vector<NiPoint3>& out, float factor)
{
    return GraphicHooks::Ask(&GraphicHooks::shapeOutline, false, record, out, factor);
}

void CollectKindredObjectIds(std::vector<std::uint32_t>& out, const std::wstring& folder, const std::string& kind)
{
    GraphicHooks::Tell(&GraphicHooks::collectObjectIdsByKind, out, folder, kind);
}
