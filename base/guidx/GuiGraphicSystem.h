#pragma once
// The GUI's graphic system: one engine screen-space camera whose screen polygons, attached scene
// and screen textures are drawn over the 3D scene every frame, before the GUI manager's layers.
// Its users reach the camera directly: object previews attach scenes to its scene root, the
// screenshot handler adds and removes a screen polygon, the frame-rate view its lines.
#include "engine/main/overlays/NiScreenSpaceCamera.h"

class NiScreenPolygon;

class GuiGraphicSystem
{
public:
    GuiGraphicSystem() = default;
    ~GuiGraphicSystem();
    GuiGraphicSystem(const GuiGraphicSystem&) = delete;
    GuiGraphicSystem& operator=(const GuiGraphicSystem&) = delete;

    // The camera on the current engine renderer with a screen-space frustum of its target, its
    // scene updated. True (even without a renderer, which leaves the camera without one).
    bool Initialize();
    // Render thread, once a frame, inside the open frame: polygons, the attached scene, textures.
    // Empty slots of both lists are dropped first.
    void Render();
    // Into the first empty slot of the camera's polygon list (with a reference); marks the
    // polygon's positions changed. Null is ignored.
    void AddScreenPolygon(NiScreenPolygon* polygon);
    // The application's shutdown: the camera goes.
    void Release();

    bool IsInitialized() const { return m_initialized; }
    NiScreenSpaceCamera* GetCamera() const { return m_spCamera; }

private:
    NiPointer<NiScreenSpaceCamera> m_spCamera;
    bool m_initialized = false;
};

GuiGraphicSystem* GUIGRAPHICSYSTEM();
