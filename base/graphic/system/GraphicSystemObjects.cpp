// The registry of shown objects: the queues the game fills and the creation and destruction of
// graphics between frames.
#include "base/Application/GraphicConfig.h"
#include "base/Application/Options.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/data/GraphicDataKind.h"
#include "base/graphic/effects/MirrorWater.h"
#include "base/graphic/effects/WaterSurface.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/focus/BillboardRenderer.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/BatchObject.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiNode.h"

#include <algorithm>

namespace
{
// Keeps the registry that ties a game object's id to its graphic and gathers changes to it into
// one update between frames. AddObject and RemoveObject queue ids in a vector, for the order, and
// in a set, for quick lookup; the two must always match. UpdateObjectLists works off removals
// before additions, so a graphic queued for both is rebuilt. CreateGraphicOf and CreateGraphic
// also link a new graphic to the ray pick root, billboards, batches and the actor list;
// DestroyGraphic and ReleaseGraphic undo those links. With allObjects set, objects without the
// GRAPHIC flag count as shown too.
bool Shown(const GameObject& object, bool allObjects)
{
    return allObjects || object.TestBool(GRAPHIC);
}

} // namespace

bool GraphicSystemImpl::AddObject(const GameObjectPtr& object)
{
    WaitForFrame();
    if (!object || !Shown(*object, allObjects))
    {
        return true;
    }
    const std::uint32_t id = object->GetId();
    // A pending removal of the same id is left in place on purpose of order: it runs first in the
    // update, and this addition then builds a new graphic.
    if (m_addQueued.insert(id).second)
    {
        addQueue.push_back(id);
    }
    return true;
}

// Answers for the state after the next update, not for the present one. An id that is registered
// but queued for removal counts only if it is queued for addition as well.
bool GraphicSystemImpl::HasObject(const GameObjectPtr& object) const
{
    if (!object || !Shown(*object, allObjects) || object->GetId() == 0)
    {
        return false;
    }
    const std::uint32_t id = object->GetId();
    // A graphic queued for removal and added again (a reload) will be there after the update.
    if (objects.count(id) != 0 && m_removeQueued.count(id) == 0)
    {
        return true;
    }
    return m_addQueued.count(id) != 0;
}

void GraphicSystemImpl::RemoveObject(std::uint32_t objectId)
{
    WaitForFrame();
    // An addition still waiting is simply cancelled. A removal queued before it stays queued, so
    // the calls remove, add, remove still end with the old graphic destroyed.
    if (m_addQueued.erase(objectId) != 0)
    {
        addQueue.erase(std::find(addQueue.begin(), addQueue.end(), objectId));
        return;
    }
    // The id is queued even when it has no graphic, because DestroyGraphic also clears the
    // billboard and the indications kept under that id.
    if (m_removeQueued.insert(objectId).second)
    {
        removeQueue.push_back(objectId);
    }
    const auto found = objects.find(objectId);
    if (found == objects.end())
    {
        // An object whose graphic could not be made was told to the plant system all the same:
        // its grass-hiding footprint goes with it.
        if (SingletonExists<PlantSystem>() && SingletonExists<GameObjectManager>())
        {
            PLANTSYSTEM()->OnObjectRemoved(GAMEOBJECTMANAGER()->ObjectOrNull(objectId));
        }
        return;
    }
    // The links to limbs, plants, actors and the mirror are cut at once, while the entry still
    // holds its object; the graphic itself stays registered until UpdateObjectLists destroys it.
    RegisteredGraphic& entry = found->second;
    RemoveLimbTextureLayers(entry);
    UnregisterPlantObject(entry.object);
    if (entry.graphic && entry.graphic->entryKind == kGraphicDataActor)
    {
        const auto actor = std::find_if(actorGraphics.begin(), actorGraphics.end(),
                                        [&](const GraphicObject* graphic)
                                        { return graphic->objectId == static_cast<std::int32_t>(objectId); });
        if (actor != actorGraphics.end())
        {
            actorGraphics.erase(actor);
        }
    }
    if (entry.object && entry.object->TestBool(MIRROROBJECT) && waterSurface)
    {
        // The surface mirrors its default object again.
        waterSurface->SetMirrorObject(nullptr);
    }
}

// Both containers must be emptied together: an id left in the set would make AddObject take it for
// queued and never queue it again. Pending removals are kept.
void GraphicSystemImpl::DropQueuedAdditions()
{
    addQueue.clear();
    m_addQueued.clear();
}

void GraphicSystemImpl::RemoveLimbTextureLayers(RegisteredGraphic& entry)
{
    if (!entry.object || !entry.graphic || !entry.object->HasULongList(LIMBIDLIST))
    {
        return;
    }
    for (const std::uint32_t limbId : *entry.object->ULongListAt(LIMBIDLIST))
    {
        // The limbs are looked up in the registry, so the layers of a limb that has already been
        // destroyed can't be found here any more.
        const auto limb = objects.find(limbId);
        if (limb == objects.end() || !limb->second.graphic || !limb->second.object ||
            !limb->second.object->HasULongList(LAYERIDLIST))
        {
            continue;
        }
        // The synchronisation keys each texture layer a limb puts on its object by the layer's id.
        for (const std::uint32_t layerId : *limb->second.object->ULongListAt(LAYERIDLIST))
        {
            entry.graphic->RemoveTextureReplacement(layerId, nullptr);
        }
    }
}

void GraphicSystemImpl::UpdateObjectLists()
{
    WaitForFrame();
    std::vector<std::uint32_t> removals;
    // Swapping empties the queue before the work starts, so an id queued during the loop waits for
    // the next update and can't disturb the iteration.
    removals.swap(removeQueue);
    m_removeQueued.clear();
    for (const std::uint32_t id : removals)
    {
        DestroyGraphic(id);
    }
    // This must run before the additions. A reloaded id is missing from the registry only at this
    // point; pruned later, its old entry would survive beside the new one.
    if (!removals.empty())
    {
        // Graphics destroyed before the pick pass prepared them are not prepared at all.
        std::erase_if(newGraphics, [&](std::uint32_t id) { return objects.count(id) == 0; });
    }
    if (addQueue.empty())
    {
        return;
    }
    std::vector<std::uint32_t> additions;
    additions.swap(addQueue);
    m_addQueued.clear();
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    for (const std::uint32_t id : additions)
    {
        GameObjectPtr object;
        // The object may have left the manager since it was queued; its id is then dropped without
        // a graphic.
        if (!manager->GetObject(id, object) || !object)
        {
            continue;
        }
        // An object that isn't shown passes this test deliberately: CreateGraphicOf still
        // registers it with the plants before it turns back.
        if (Shown(*object, allObjects) && objects.count(id) != 0)
        {
            continue;
        }
        CreateGraphicOf(object);
    }
}

void GraphicSystemImpl::CreateGraphicOf(const GameObjectPtr& object)
{
    RegisterPlantObject(object);
    const std::uint32_t id = object->GetId();
    if (!Shown(*object, allObjects) || id == 0 || objects.count(id) != 0)
    {
        return;
    }
    GraphicObject* graphic = CreateGraphic(object);
    if (graphic)
    {
        newGraphics.push_back(id);
    }
    // The terrain id is recorded even if no graphic could be made; SetTerrainObject then links the
    // focus effects to the ground instead.
    if (object->TestBool(TERRAINOBJECT))
    {
        SetTerrainObject(id);
    }
    else if (object->TestBool(MIRROROBJECT))
    {
        MIRRORWATER()->NoticeMirrorObject(id);
        if (waterSurface && graphic)
        {
            waterSurface->SetMirrorObject(graphic);
        }
    }
    if (graphic && graphic->entryKind == kGraphicDataActor)
    {
        actorGraphics.push_back(graphic);
    }
}

// Returns a plain pointer that the registry entry keeps alive, so it is valid only until
// DestroyGraphic removes the entry. An id already registered gets its existing graphic back.
GraphicObject* GraphicSystemImpl::CreateGraphic(const GameObjectPtr& object)
{
    if (!renderScene)
    {
        return nullptr;
    }
    const std::uint32_t id = object->GetId();
    const auto existing = objects.find(id);
    if (existing != objects.end())
    {
        return existing->second.graphic;
    }
    GraphicObjectPtr graphic = MakeGraphicObject(object);
    if (!graphic)
    {
        return nullptr;
    }
    objects.emplace(id, RegisteredGraphic{graphic, object});
    if ((!colorPicking || rayPicking) && rayPickRoot && graphic->root)
    {
        rayPickRoot->AttachChild(graphic->root);
    }
    if (debugDraw)
    {
        graphic->objectFlags |= GraphicObject::kObjectBoundVisuals;
    }
    else
    {
        graphic->objectFlags &= ~GraphicObject::kObjectBoundVisuals;
    }
    if (billboardRenderer)
    {
        if (billboardRenderer->RegisterObject(id, object->GetName(), object->GetFolder()))
        {
            graphic->graphicFlags |= GraphicObject::kGraphicHasBillboard;
        }
        else
        {
            graphic->graphicFlags &= ~GraphicObject::kGraphicHasBillboard;
        }
    }
    graphic->graphicFlags &= ~GraphicObject::kGraphicBatched;
    if (OPTIONS()->GetGraphicSettings().batchRendering && object->TestBool(GRAPHIC) && object->TestBool(BATCH) &&
        BatchObject::IsBatchable(graphic) && !object->TestBool(TEMPORARYCOPY))
    {
        // This bit records only that the graphic qualifies. kGraphicBatched, cleared above, is set
        // only if AddToBatch accepts it.
        graphic->secondFlags |= GraphicObject::kSecondBatchable;
        if (AddToBatch(*graphic))
        {
            graphic->graphicFlags |= GraphicObject::kGraphicBatched;
        }
    }
    return graphic;
}

void GraphicSystemImpl::DestroyGraphic(std::uint32_t id)
{
    if (billboardRenderer)
    {
        billboardRenderer->UnregisterObject(id);
    }
    const auto found = objects.find(id);
    if (found != objects.end())
    {
        // The graphic is released through a reference into the entry, so the entry may be erased
        // only afterwards.
        ReleaseGraphic(found->second.graphic);
        objects.erase(found);
    }
    // Id 0 means that there is no terrain object, so it must not match here. If the terrain is
    // being reloaded, its addition links the effects again.
    if (id == terrainObjectId && id != 0)
    {
        terrainObjectId = 0;
        AttachFocusEffects(nullptr);
    }
    if (indications)
    {
        indications->RemoveObjectIndications(id);
    }
}

void GraphicSystemImpl::ReleaseGraphic(GraphicObjectPtr& graphic)
{
    if (!graphic)
    {
        return;
    }
    // The batch is left first, while the graphic is still loaded; Unload follows once the other
    // links are cut.
    RemoveFromBatch(*graphic);
    if (graphic->root)
    {
        if ((!colorPicking || rayPicking) && rayPickRoot)
        {
            rayPickRoot->RemoveChild(graphic->root);
        }
        // At exit the light system may be gone already; then no light reaches the node anyway.
        if (SingletonExists<LightSystemImpl>())
        {
            LIGHTSYSTEM()->DetachFromNode(graphic->root);
        }
        // The picker reads this tag to find the object, so a node that someone still holds no
        // longer leads to the removed id.
        graphic->root->RemoveExtraData("ID");
    }
    // The actor list holds plain pointers, which would dangle once the graphic is gone.
    // RemoveObject may have taken it out already; erasing it again does nothing.
    std::erase(actorGraphics, graphic.Get());
    graphic->Unload();
    // The pool takes the slot back once the last holder lets go.
    graphic = nullptr;
}

void GraphicSystemImpl::SetTerrainObject(std::uint32_t id)
{
    // A second terrain object only causes a log line, and the last one set wins. Setting the same
    // id again stays silent.
    if (terrainObjectId != 0 && terrainObjectId != id)
    {
        const auto current = objects.find(terrainObjectId);
        if (current != objects.end() && current->second.object)
        {
            LogConsoleFormat(LOGSOURCE(), L"terrainobjected already added (#/#) - will be overwrited!",
                             current->second.object->GetFolder(), current->second.object->GetName());
        }
    }
    terrainObjectId = id;
    GraphicObject* graphic = FindGraphic(id);
    AttachFocusEffects(graphic ? graphic->root : nullptr);
}

void GraphicSystemImpl::AttachFocusEffects(NiNode* terrainRoot)
{
    // Without a terrain object the effects and the indications lie on the ground itself.
    FOCUSSYSTEM()->AttachAreaEffects(terrainRoot);
    if (indications)
    {
        indications->LinkGround(terrainRoot);
    }
}
