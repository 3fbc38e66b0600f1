/*
 * Fills the hook tables of lower layers with small functions that forward to the graphic system,
 * the mirror water and the shadow map. Object hooks receive a bare reference or an id; where the
 * graphic system wants a counted pointer, the hook first fetches one from the object manager. The
 * removal hook and the graphic system's report hooks test that the system exists, because
 * GRAPHICSYSTEM() would otherwise create it just to answer.
 */
#include "base/graphic/objects/GraphicHooks.h"

#include "base/Application/ApplicationHooks.h"
#include "base/Application/PerformanceStatistics.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/data/DataHooks.h"
#include "base/graphic/effects/MirrorWater.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/Transform.h"

namespace
{
void InitTextureIndexThroughGraphics(GameObject& object)
{
    GRAPHICSYSTEM()->InitTextureIndex(object);
}

// Position and rotation are written only on success, so after false the caller still has its old
// values.
bool FindNode(const GameObject& parent, const std::string& node, Vec3f& position, Vec3f& rotation)
{
    // The graphic system answers for counted objects; the parent is one the manager holds.
    GameObjectPtr held;
    // The id alone is not enough: the manager must hold this very object, or the node would be
    // looked up on another one.
    if (!GAMEOBJECTMANAGER()->GetObject(parent.GetId(), held) || held.Get() != &parent)
    {
        return false;
    }
    Transform world;
    if (!GRAPHICSYSTEM()->GetNodeWorldTransform(held, node, world, true))
    {
        return false;
    }
    position = world.m_Translate;
    float aboutZ = 0.0f;
    float aboutY = 0.0f;
    float aboutX = 0.0f;
    // The inverse of the rotation a graphic is composed from: Rz * Ry * Rx.
    world.m_Rotate.DecomposeToAngles(aboutZ, aboutY, aboutX);
    // The angles come out in Z, Y, X order and are stored by axis, so the x component is the turn
    // about X.
    rotation = Vec3f(aboutX, aboutY, aboutZ);
    return true;
}

void ShowAnew(GameObject& object)
{
    // This counted reference keeps the object alive between its removal from the graphic system
    // and its return to it.
    GameObjectPtr held;
    if (!GAMEOBJECTMANAGER()->GetObject(object.GetId(), held) || held.Get() != &object)
    {
        return;
    }
    GraphicSystemImpl* graphics = GRAPHICSYSTEM();
    // An object that has no graphic stays without one; a changed model alone must not make it
    // appear.
    if (!graphics->HasObject(held))
    {
        return;
    }
    graphics->RemoveObject(object.GetId());
    graphics->AddObject(held);
}

// An object that leaves the game loses its graphic, also when the manager is simply emptied.
void ForgetObject(std::uint32_t objectId)
{
    // Objects can leave when no graphic system exists, and then there is no graphic to drop.
    if (SingletonExists<GraphicSystemImpl>())
    {
        GRAPHICSYSTEM()->RemoveObject(objectId);
    }
}

void ToggleDebugDraw()
{
    GRAPHICSYSTEM()->ToggleDebugDraw();
}

void ToggleSceneRendering()
{
    GRAPHICSYSTEM()->ToggleSceneRendering();
}

std::uint32_t GraphicObjectCount()
{
    return SingletonExists<GraphicSystemImpl>() ? static_cast<std::uint32_t>(GRAPHICSYSTEM()->GetObjectCount()) : 0;
}

std::uint32_t GraphicSystemMemory()
{
    return SingletonExists<GraphicSystemImpl>() ? static_cast<std::uint32_t>(GRAPHICSYSTEM()->GetMemoryUse()) : 0;
}

void CollectSystemStatistics(GraphicStatistics& statistics)
{
    if (SingletonExists<GraphicSystemImpl>())
    {
        GRAPHICSYSTEM()->CollectStatistics(statistics);
    }
}

std::wstring GraphicStatisticsText()
{
    std::wstring text;
    // Without a graphic system the text stays empty, as the counts above stay 0.
    if (SingletonExists<GraphicSystemImpl>())
    {
        GRAPHICSYSTEM()->DumpBatches(text);
    }
    return text;
}

std::uint32_t MirrorUpdateInterval()
{
    return MIRRORWATER()->updateInterval;
}

std::uint32_t ShadowUpdateInterval()
{
    return SHADOWMAPPING()->updateInterval;
}
} // namespace

void AddGraphicSystemDataHooks(DataHooks& hooks)
{
    hooks.refreshTextureIndex = &InitTextureIndexThroughGraphics;
}

void AddGraphicSystemObjectHooks(GameObjectHooks& hooks)
{
    hooks.findNode = &FindNode;
    hooks.graphicsChanged = &ShowAnew;
    hooks.objectRemoved = &ForgetObject;
}

void AddGraphicSystemWindowHooks(WindowProcHooks& hooks)
{
    hooks.toggleDebug = &ToggleDebugDraw;
    hooks.toggleGraphic = &ToggleSceneRendering;
}

void AddGraphicSystemMemorySources(MemoryReportSources& sources)
{
    sources.graphicObjectCount = &GraphicObjectCount;
    sources.graphicSystemMemory = &GraphicSystemMemory;
    sources.collectGraphicStatistics = &CollectSystemStatistics;
    sources.graphicStatisticsText = &GraphicStatisticsText;
    sources.mirrorUpdateInterval = &MirrorUpdateInterval;
    sources.shadowUpdateInterval = &ShadowUpdateInterval;
}
