/*
 * Owns at most one grass renderer and passes the frame's update, drawing, ground changes and
 * blocking objects on to it. Initialize builds it when grass is enabled, and the grass and
 * alpha-blend switches destroy or rebuild it afterwards. The ids of standing objects outlive a
 * rebuild, so MakeRenderer can hand those objects to the next renderer. Without a renderer the
 * forwarding calls do nothing, yet the switches and object ids are still recorded.
 */
#include "base/graphic/environment/PlantSystem.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/environment/GrassAlphaRenderer.h"
#include "base/graphic/environment/GrassNodeRenderer.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"

#include <algorithm>
#include <new>

PlantSystem* PLANTSYSTEM()
{
    return AccessSingleton<PlantSystem>();
}

PlantSystem::~PlantSystem()
{
    // Destroyed here by hand, since member destruction would only come after the singleton is
    // released.
    m_renderer.reset();
    ReleaseSingleton(this);
}

std::unique_ptr<GrassRenderer> PlantSystem::MakeRenderer()
{
    std::unique_ptr<GrassRenderer> renderer;
    if (m_alphaBlendGrass)
    {
        renderer.reset(new (std::nothrow) GrassAlphaRenderer());
    }
    else
    {
        renderer.reset(new (std::nothrow) GrassNodeRenderer());
    }
    // The nothrow new gives null when memory runs out, which Initialize reports as false.
    if (!renderer)
    {
        return nullptr;
    }
    // Without a terrain, or with a negative count, there are 0 cells; 65 grid points give 65 * 65
    // = 4225, so valid cells run from 0 to 4224.
    const std::size_t points =
        SingletonExists<TerrainImpl>() ? static_cast<std::size_t>(std::max(TERRAIN()->GetNumGridPoints(), 0)) : 0u;
    m_rendererCells = points * points;
    m_pendingCells.clear();
    m_lastUpdateKind = -1;
    // A renderer whose data is missing stays in place and draws nothing.
    renderer->Initialize(static_cast<std::uint32_t>(m_rendererCells));
    renderer->animation = m_grassAnimation;
    // The objects standing in the park hide the new renderer's grass too (queued like any
    // blocker, so they take effect with its first update).
    for (auto id = m_standingObjects.begin(); id != m_standingObjects.end();)
    {
        GameObjectPtr object;
        if (!SingletonExists<GameObjectManager>() || !GAMEOBJECTMANAGER()->GetObject(*id, object) || !object)
        {
            // An id that no longer resolves to an object is dropped; erase returns the next
            // iterator, so the loop must not advance again.
            id = m_standingObjects.erase(id);
            continue;
        }
        renderer->AddBlocker(object);
        ++id;
    }
    return renderer;
}

bool PlantSystem::Initialize()
{
    if (m_grassEnabled)
    {
        m_renderer.reset();
        m_renderer = MakeRenderer();
        if (!m_renderer)
        {
            return false;
        }
    }
    // Also set when grass is disabled, so that SetGrassEnabled(true) can build the renderer later.
    m_initialised = true;
    return true;
}

void PlantSystem::ReleaseRenderer()
{
    m_renderer.reset();
    // The graphic system forgets its objects with it; a new start tells of them again.
    m_standingObjects.clear();
    m_rendererCells = 0;
    m_pendingCells.clear();
    m_lastUpdateKind = -1;
    m_initialised = false;
}

void PlantSystem::SetGrassEnabled(bool on)
{
    if (on == m_grassEnabled)
    {
        return;
    }
    m_grassEnabled = on;
    if (!m_initialised)
    {
        return;
    }
    m_renderer.reset();
    if (on)
    {
        m_renderer = MakeRenderer();
    }
}

void PlantSystem::SetAlphaBlendGrass(bool on)
{
    if (on == m_alphaBlendGrass)
    {
        return;
    }
    m_alphaBlendGrass = on;
    if (m_initialised && m_grassEnabled)
    {
        m_renderer.reset();
        // The flag is cleared because SetGrassEnabled returns early when the value does not
        // change; this forces it to build the other kind.
        m_grassEnabled = false;
        SetGrassEnabled(true);
    }
}

void PlantSystem::SetGrassAnimation(bool on)
{
    // Kept even without a renderer, because MakeRenderer copies it into the next one.
    m_grassAnimation = on;
    if (m_renderer)
    {
        m_renderer->animation = on;
    }
}

void PlantSystem::OnObjectAdded(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    // An object without an id is in no park: it is handed on, but not remembered.
    const std::uint32_t id = object->GetId();
    // A repeated id stops here, so the renderer gets one blocker per remembered object.
    if (id != 0 && !m_standingObjects.insert(id).second)
    {
        return;
    }
    if (m_renderer)
    {
        m_renderer->AddBlocker(object);
    }
}

void PlantSystem::OnObjectRemoved(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    const std::uint32_t id = object->GetId();
    // Erasing nothing means the id was never added or is already gone, so there is no blocker to
    // take away.
    if (id != 0 && m_standingObjects.erase(id) == 0)
    {
        return;
    }
    if (m_renderer)
    {
        m_renderer->RemoveBlocker(object);
    }
}

void PlantSystem::UpdateRendererCells(std::int32_t kind, const std::set<std::int32_t>& cells)
{
    if (!m_renderer)
    {
        return;
    }
    std::set<std::int32_t> inside;
    for (const std::int32_t cell : cells)
    {
        // With 4225 cells, -1 and 4225 are dropped while 0 and 4224 pass.
        if (cell >= 0 && static_cast<std::size_t>(cell) < m_rendererCells)
        {
            inside.insert(cell);
            m_pendingCells.insert(cell);
        }
    }
    m_lastUpdateKind = kind;
    // Called even when no cell was inside, so the renderer still learns the kind of change.
    m_renderer->OnGroundChanged(kind, inside);
}

void PlantSystem::UpdateGrass(NiCamera* camera, float time)
{
    if (!m_renderer)
    {
        return;
    }
    // The weather writes the wind in the AI step, while the render thread draws: the frame takes
    // its copy here, between frames.
    if (auto* nodes = dynamic_cast<GrassNodeRenderer*>(m_renderer.get()))
    {
        // For a renderer of another type the cast gives null, and its update runs without the wind
        // being set.
        nodes->wind = m_wind;
    }
    m_renderer->Update(camera, time);
}

void PlantSystem::RenderGrass(NiRenderer* renderer, bool withShadowMap)
{
    if (m_renderer)
    {
        m_renderer->Render(renderer, withShadowMap);
    }
}

void PlantSystem::SetShadowMapGeneration(bool on)
{
    if (m_renderer)
    {
        m_renderer->SetShadowMapGeneration(on);
    }
}

void PlantSystem::ReloadShaders()
{
    if (m_renderer)
    {
        m_renderer->ReloadShaders();
    }
}
