// What other systems ask of registered graphics: the graphic of an id, node transforms,
// particle switches, actor sequences, extents, the texture index, the plant renderer's objects
// and the re-linking of attached graphics.
#include "base/Application/Application.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/environment/PlantObjectRenderer.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shaders/SceneGraphVisitors.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/time/AITime.h"
#include "engine/animation/NiActorManager.h"
#include "engine/main/scene/NiNode.h"

#include <algorithm>

void GraphicSystemImpl::WaitForFrame() const
{
    if (Application* application = GetApplication())
    {
        application->WaitForRenderThread();
    }
}

GraphicObject* GraphicSystemImpl::FindGraphic(std::uint32_t objectId) const
{
    const auto found = objects.find(objectId);
    return found == objects.end() ? nullptr : found->second.graphic.Get();
}

float GraphicSystemImpl::GameTime() const
{
    return static_cast<float>(AITIME()->GameSeconds());
}

GraphicObject* GraphicSystemImpl::HangingParentGraphic(GameObject& object) const
{
    if (!object.HasString(PARENTNODENAME) || !object.HasULong(PARENTID))
    {
        return nullptr;
    }
    // A damaged save may name the object as its own parent: it would hang at its own node.
    const std::uint32_t parentId = *object.ULongAt(PARENTID);
    return parentId == 0 || parentId == object.GetId() ? nullptr : FindGraphic(parentId);
}

bool GraphicSystemImpl::GetNodeWorldTransform(const GameObjectPtr& object, const std::string& nodeName, Transform& out,
                                              bool update)
{
    if (!object)
    {
        return false;
    }
    GraphicObject* graphic = FindGraphic(object->GetId());
    if (!graphic)
    {
        return false;
    }
    WaitForFrame();
    if (!graphic->root)
    {
        return false;
    }
    NiAVObject* node = graphic->root->FindObjectByName(nodeName.c_str());
    if (!node)
    {
        return false;
    }
    if (update)
    {
        // Brought in step now, not at the frame's collection: the caller wants the node where the
        // object's variables put it. The frame still synchronises the graphics itself.
        const float now = GameTime();
        NiCamera* camera = CAMERASYSTEM()->GetMasterCamera();
        GraphicObject* parentGraphic = HangingParentGraphic(*object);
        GameObjectPtr parent;
        if (parentGraphic && GAMEOBJECTMANAGER()->GetObject(*object->ULongAt(PARENTID), parent) && parent)
        {
            // The parent first, so that its node stands where this frame will draw it.
            SyncGraphic(HangingParentGraphic(*parent), now, parentGraphic, parent.Get(), camera, true, true);
        }
        SyncGraphic(parentGraphic, now, graphic, object.Get(), camera, true, true);
    }
    out = node->GetWorldTransform();
    return true;
}

void GraphicSystemImpl::SetParticlesActive(const GameObjectPtr& object, bool active)
{
    WaitForFrame();
    GraphicObject* graphic = object ? FindGraphic(object->GetId()) : nullptr;
    if (graphic && graphic->root)
    {
        SetEmittersActive(graphic->root, active);
    }
}

bool GraphicSystemImpl::AreParticlesActive(const GameObjectPtr& object)
{
    WaitForFrame();
    GraphicObject* graphic = object ? FindGraphic(object->GetId()) : nullptr;
    return graphic && graphic->root && HasActiveEmitter(graphic->root);
}

bool GraphicSystemImpl::HasActorSequence(std::int32_t sequenceId, std::uint32_t objectId)
{
    WaitForFrame();
    GraphicObject* graphic = FindGraphic(objectId);
    if (!graphic || graphic->entryKind != kGraphicDataActor)
    {
        return false;
    }
    NiActorManager* actor = graphic->GetActorManager();
    return actor && actor->GetSequence(static_cast<NiActorManager::SequenceID>(sequenceId)) != nullptr;
}

NiPoint3 GraphicSystemImpl::GetGraphicExtent(std::uint32_t objectId) const
{
    const NiPoint3 none(-10000.0f, -10000.0f, -10000.0f);
    GraphicObject* graphic = FindGraphic(objectId);
    if (!graphic || !graphic->root)
    {
        return none;
    }
    NiPoint3 minimum(10000.0f, 10000.0f, 10000.0f);
    NiPoint3 maximum(-10000.0f, -10000.0f, -10000.0f);
    ComputeModelBounds(graphic->root, minimum, maximum);
    return maximum - minimum;
}

void GraphicSystemImpl::InitTextureIndex(GameObject& object)
{
    if (!object.HasString(DEFAULTTEXTURE) || !object.HasStringList(TEXTURELIST))
    {
        return;
    }
    const std::vector<std::string>& list = *object.StringListAt(TEXTURELIST);
    const auto found = std::find(list.begin(), list.end(), *object.StringAt(DEFAULTTEXTURE));
    if (found != list.end() && object.HasLong(TEXTUREINDEX))
    {
        *object.LongAt(TEXTUREINDEX) = static_cast<std::int32_t>(found - list.begin());
    }
}

void GraphicSystemImpl::RegisterPlantObject(const GameObjectPtr& object)
{
    PLANTSYSTEM()->OnObjectAdded(object);
    if (PlantObjectRenderer* renderer = PLANTSYSTEM()->GetObjectRenderer())
    {
        const GameObjectPtr held = object;
        renderer->RegisterObject(held);
    }
}

void GraphicSystemImpl::UnregisterPlantObject(const GameObjectPtr& object)
{
    PLANTSYSTEM()->OnObjectRemoved(object);
    if (PlantObjectRenderer* renderer = PLANTSYSTEM()->GetObjectRenderer())
    {
        const GameObjectPtr held = object;
        renderer->UnregisterObject(held);
    }
}

bool GraphicSystemImpl::RelinkAttachment(std::uint32_t parentId, std::uint32_t childId)
{
    WaitForFrame();
    GraphicObject* parent = FindGraphic(parentId);
    GraphicObject* child = FindGraphic(childId);
    if (!parent || !child)
    {
        return false;
    }
    // Attach and detach both end here: the child's own PARENTID tells which one it was. The
    // graphic keeps its root of its own (it is drawn on its own); the link tells the
    // synchronisation whose graphic it follows.
    GameObjectPtr childObject;
    const bool attached = GAMEOBJECTMANAGER()->GetObject(childId, childObject) && childObject &&
                          childObject->HasULong(PARENTID) && *childObject->ULongAt(PARENTID) == parentId;
    child->parentObjectId = attached ? parentId : 0;
    return true;
}
