/*
 * Draws one screen-space camera's screen polygons, scene and screen textures each time Render is
 * called. Initialize has to come first, since Render and AddScreenPolygon do nothing without a
 * camera. Release goes back to that state, and a later Initialize makes a new camera.
 */
#include "base/guidx/GuiGraphicSystem.h"

#include "base/utils/Singleton.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiScreenPolygon.h"

GuiGraphicSystem* GUIGRAPHICSYSTEM()
{
    return AccessSingleton<GuiGraphicSystem>();
}

GuiGraphicSystem::~GuiGraphicSystem()
{
    ReleaseSingleton(this);
}

bool GuiGraphicSystem::Initialize()
{
    m_spCamera = new NiScreenSpaceCamera;
    m_spCamera->SetRenderer(NiRenderer::GetCurrent());
    m_spCamera->SetupScreenSpaceFrustum();
    m_spCamera->UpdateTree(0.0f, true);
    if (NiNode* scene = m_spCamera->GetScene())
    {
        scene->UpdateTree(0.0f, true);
    }
    m_initialized = true;
    return true;
}

void GuiGraphicSystem::Render()
{
    if (!m_initialized || !m_spCamera)
    {
        return;
    }
    // Done before the renderer check, so empty slots are dropped even when nothing can be drawn.
    m_spCamera->CompactScreenLists();
    NiRenderer* renderer = m_spCamera->GetRenderer();
    if (!renderer)
    {
        return;
    }
    NiScreenSpaceCamera& camera = *m_spCamera;
    // The three draws below rely on this view, so it is loaded before them.
    renderer->LoadCameraSetup(camera.GetWorldLocation(), camera.GetWorldDirection(), camera.GetWorldUpVector(),
                              camera.GetWorldRightVector(), camera.GetViewFrustum(), camera.GetViewPort(), nullptr);
    camera.DrawScreenPolygons();
    camera.CullAndDrawScene();
    camera.DrawScreenTextures();
}

void GuiGraphicSystem::AddScreenPolygon(NiScreenPolygon* polygon)
{
    if (!polygon || !m_spCamera)
    {
        return;
    }
    m_spCamera->PlaceScreenPolygon(polygon);
    polygon->MarkPositionsChanged();
}

void GuiGraphicSystem::Release()
{
    m_spCamera = nullptr;
    m_initialized = false;
}
