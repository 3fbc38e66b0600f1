#include "engine/main/scene/NiCollisionObject.h"

#include "engine/main/scene/NiAVObject.h"

NI_IMPLEMENT_TYPE_RECORD(NiCollisionObject, NiObject)

void NiCollisionObject::SetSceneObject(NiAVObject* sceneObject)
{
    m_pkSceneObject = sceneObject;
    if (sceneObject && sceneObject->GetCollisionObject() != this)
    {
        sceneObject->SetCollisionObject(this);
    }
}

void NiCollisionObject::ConvertForVersion(std::uint32_t, std::uint32_t) {}
