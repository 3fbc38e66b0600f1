/*
 * Starts and shuts down the graphic side of the application and answers the render frame's
 * questions about it. Each start step tells by its result whether the program may go on, and the
 * failures are logged here. The frame functions near the end work on singletons that may not exist
 * and then fall back to a neutral answer, so a program without a graphic system can still draw its
 * GUI. AddGraphicShellHooks enters the frame functions, the developer switch and the debug
 * renderer into the hook table. The start and shutdown steps are not entered there.
 */
#include "base/graphic/shell/GraphicShellSteps.h"

#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/Options.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/effects/MirrorWater.h"
#include "base/graphic/environment/RadarMap.h"
#include "base/graphic/environment/WeatherSystemImpl.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/graphic/shell/DisplayDeviceDialog.h"
#include "base/graphic/shell/GraphicOptionAppliers.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/system/SceneFrameSteps.h"
#include "base/gui/components/Manager.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/drawing/GuiSpriteTransformPool.h"
#include "base/gui/drawing/GuiTexture.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/guidx/GuiDxDevice.h"
#include "base/guidx/GuiGraphicSystem.h"
#include "base/guidx/GuiRendererDX.h"
#include "base/guidx/GuiTextureView.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "engine/renderer/NiDX9Renderer.h"

// Copies the application's developer switch into the graphic system; it cannot fail, so the answer
// is always true.
bool SetGraphicDeveloperMode(Application& application)
{
    GRAPHICSYSTEM()->developerMode = application.IsDeveloperMode();
    return true;
}

bool StartMirrorWater(Application&)
{
    LogConsoleFormat(LOGSOURCE(), L"Init Mirrorwater");
    // The size of the mirror texture comes from the graphic settings, so the options have to be
    // read before this step.
    if (!MIRRORWATER()->Initialize(OPTIONS()->GetGraphicSettings().mirrorTextureSize))
    {
        LogErrorFormat(LOGSOURCE(), false, L"MIRRORWATER().Initialize() failed!");
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"MIRRORWATER initialized");
    return true;
}

bool InitDxModuls(Application& application)
{
    LogConsoleFormat(LOGSOURCE(), L"Init DX Moduls");
    // The cast gives null both for a missing renderer and for one that is not a Direct3D 9
    // renderer; either way the step ends in the common failure below.
    auto* renderer = dynamic_cast<NiDX9Renderer*>(application.GetRenderer());
    bool ok = renderer != nullptr;
    if (ok)
    {
        IDirect3DDevice9* device = renderer->GetD3DDevice();
        if (!GUIRENDERERDX()->Initialize(device, gui::STDVALUES()->GetFontName(), gui::STDVALUES()->fontSize))
        {
            LogErrorFormat(LOGSOURCE(), false, L"Init dx moduls. Could not create GUIRENDERERDX!");
            ok = false;
        }
        else if (!device)
        {
            LogErrorFormat(LOGSOURCE(), false, L"Init dx moduls. Could not create dxdevice!");
            ok = false;
        }
        else
        {
            // Only reached once the GUI renderer is initialized on an existing device. The GUI
            // device receives the Direct3D device first, and only then are it and its texture
            // factory handed to the GUI.
            gui::SetGuiRenderer(GUIRENDERERDX());
            GUIDXDEVICE()->SetDevice(device);
            gui::SetGuiDevice(GUIDXDEVICE());
            gui::GUITEXTUREMANAGER()->SetFactory(&GUIDXDEVICE()->GetTextureFactory());
            gui::GUISPRITETRANSFORMPOOL();
        }
    }
    // Every failure meets here, so the log holds the specific cause, where one was written,
    // followed by this general line.
    if (!ok)
    {
        LogErrorFormat(LOGSOURCE(), false, L"InitDxModuls() failed!");
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"InitDxModuls succeeded");
    return true;
}

bool StartGuiGraphicSystem(Application&)
{
    if (!GUIGRAPHICSYSTEM()->Initialize())
    {
        LogErrorFormat(LOGSOURCE(), false, L"GUIGRAPHICSYSTEM().Initialize() failed!");
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"GUIGRAPHICSYSTEM initialized");
    return true;
}

// The result of Initialize is not looked at, so this step never stops the start.
bool StartCameraSystem(Application&)
{
    LogConsoleFormat(LOGSOURCE(), L"Init CameraSystem");
    CAMERASYSTEM()->Initialize();
    LogConsoleFormat(LOGSOURCE(), L"CAMERASYSTEM initialized");
    return true;
}

bool StartLightSystem(Application&)
{
    LogConsoleFormat(LOGSOURCE(), L"Init LightSystem");
    if (!LIGHTSYSTEM()->Initialize())
    {
        LogErrorFormat(LOGSOURCE(), false, L"GRAPHICSYSTEM: LIGHTSYSTEM().Initialize() failed!");
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"LIGHTSYSTEM initialized");
    return true;
}

// The option appliers are registered only after a successful Initialize, because they call
// straight into the graphic system. A failed start registers none.
bool StartGraphicSystem(Application&)
{
    LogConsoleFormat(LOGSOURCE(), L"Init GraphicSystem");
    if (!GRAPHICSYSTEM()->Initialize())
    {
        LogErrorFormat(LOGSOURCE(), false, L"GRAPHICSYSTEM().Initialize() failed!");
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"GRAPHICSYSTEM initialized");
    // The options that reach the renderer apply from now on (the options' start applies them all).
    AddGraphicOptionAppliers(*OPTIONS());
    return true;
}

bool StartWeatherSystem(Application&)
{
    LogConsoleFormat(LOGSOURCE(), L"Init WeatherSystem");
    if (!WEATHERSYSTEM()->InitializeDevice())
    {
        LogErrorFormat(LOGSOURCE(), false, L"WEATHERSYSTEM.Initialize() failed!");
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"WEATHERSYSTEM initialized");
    return true;
}

// Unlike most of its neighbours this step writes to the log only when it fails.
bool StartRadarMap(Application&)
{
    if (!RADARMAP()->Initialize())
    {
        LogErrorFormat(LOGSOURCE(), false, L"GRAPHICSYSTEM: RADARMAP.Initialize() failed!");
        return false;
    }
    return true;
}

namespace
{
// Around a device reset: the GUI renderer's device objects.
void GuiRendererDevice(bool before)
{
    if (!SingletonExists<GuiRendererDX>())
    {
        return;
    }
    if (before)
    {
        GUIRENDERERDX()->OnLostDevice();
    }
    else
    {
        GUIRENDERERDX()->OnResetDevice();
    }
}

// Around a device reset: the pooled GUI textures drop their device textures and make them again.
void GuiTextureDevice(bool before)
{
    // The instance pointer is read directly, so a missing texture pool is skipped.
    if (gui::GuiTextureManager* pool = SingletonInstance<gui::GuiTextureManager>::pointer)
    {
        pool->NotifyDevice(before ? gui::kGuiDeviceLost : gui::kGuiDeviceReset);
    }
}

// The frame's GUI pass: the screen-space camera, then the GUI manager's layers.
void DrawGuiLayers()
{
    // The two halves are independent: either may be missing and the other still runs. Their order
    // matters, because the layers are drawn with the camera the first half sets.
    if (GuiGraphicSystem* system = SingletonInstance<GuiGraphicSystem>::pointer)
    {
        system->Render();
    }
    if (gui::Manager* manager = gui::ExistingGuiManager())
    {
        manager->Draw();
    }
}

// Without a graphic system there is nothing to release or restore, which counts as success;
// otherwise its own answer decides.
bool GraphicSystemDevice(bool before)
{
    return !SingletonExists<GraphicSystemImpl>() || GRAPHICSYSTEM()->ResetDeviceObjects(before);
}

// The render thread clears only the depth while ground and sky cover the whole background; a
// program without a graphic system clears everything.
bool SceneBackgroundCovered()
{
    // The answer is the reverse of NeedsFullClear: true lets the colour clear be left out, false
    // asks for it.
    return SingletonExists<GraphicSystemImpl>() && !GRAPHICSYSTEM()->NeedsFullClear();
}

// The render thread draws the scene only through the master camera it is given here: without
// this entry every frame showed the cleared background and the GUI, never the park. It is the
// camera the main thread took for the frame, not the camera system's current one, which the AI
// may change while the frame draws.
NiCamera* SceneMasterCamera()
{
    // Null when there is no graphic system.
    return SingletonExists<GraphicSystemImpl>() ? GRAPHICSYSTEM()->frameCamera : nullptr;
}

bool SceneDrawingOn()
{
    // Drawing counts as on unless an existing graphic system has switched it off through
    // renderScene.
    return !SingletonExists<GraphicSystemImpl>() || GRAPHICSYSTEM()->renderScene;
}

bool SceneWireframeOn()
{
    return SingletonExists<GraphicSystemImpl>() && GRAPHICSYSTEM()->IsWireframeOn();
}

void DrawOverlaysAfterScene(NiCamera& camera, bool screenshotPending)
{
    // The overlays belong to the graphic system, so without one nothing is added after the scene.
    // The pending screenshot is only passed on.
    if (SingletonExists<GraphicSystemImpl>())
    {
        GRAPHICSYSTEM()->RenderOverlays(&camera, screenshotPending);
    }
}

} // namespace

void ShutdownMirrorWater(Application&)
{
    // This check, like those in the other shutdown steps, lets the shutdown run after a start that
    // stopped early, when some systems were never made.
    if (SingletonExists<MirrorWater>())
    {
        MIRRORWATER()->Release();
    }
}

void ShutdownGuiGraphicSystem(Application&)
{
    if (SingletonExists<GuiGraphicSystem>())
    {
        GUIGRAPHICSYSTEM()->Release();
    }
}

void ShutdownCameraSystem(Application&)
{
    if (SingletonExists<CameraSystemImpl>())
    {
        CAMERASYSTEM()->Clear();
    }
}

void ShutdownGraphicSystem(Application&)
{
    if (SingletonExists<GraphicSystemImpl>())
    {
        GRAPHICSYSTEM()->Shutdown();
    }
}

void ShutdownLightSystem(Application&)
{
    if (SingletonExists<LightSystemImpl>())
    {
        LIGHTSYSTEM()->Clear();
    }
}

NiRenderer* CreateDebugRenderer(HWND window, bool& fullScreen)
{
    // The same window owns the dialog and receives the device. Null comes back when the user
    // cancels.
    return CreateRendererWithDialog(window, window, fullScreen);
}

bool StartGuiTextureView(Application&)
{
    // A failure only leaves a debug line and the start goes on, because the texture view is a
    // developer's aid and the game does not depend on it.
    if (!GUITEXTUREVIEW()->Init())
    {
        LogDebugFormat(LOGSOURCE(), L"Init GUITEXTUREVIEW failed!");
    }
    LogConsoleFormat(LOGSOURCE(), L"GUI textureview initialized");
    return true;
}

// Only the entries named here are written; whatever else the table holds stays as it was.
void AddGraphicShellHooks(ApplicationHooks& hooks)
{
    hooks.systems.graphicDeveloperMode = &SetGraphicDeveloperMode;
    hooks.renderFrame.sceneDrawingOn = &SceneDrawingOn;
    hooks.renderFrame.masterCamera = &SceneMasterCamera;
    hooks.renderFrame.wireframe = &SceneWireframeOn;
    hooks.renderFrame.guiRendererDevice = &GuiRendererDevice;
    hooks.renderFrame.drawScene = &DrawSceneFrame;
    hooks.renderFrame.guiTextureDevice = &GuiTextureDevice;
    hooks.renderFrame.drawGui = &DrawGuiLayers;
    hooks.renderFrame.graphicSystemDevice = &GraphicSystemDevice;
    hooks.renderFrame.backgroundCovered = &SceneBackgroundCovered;
    hooks.renderFrame.drawAfterScene = &DrawOverlaysAfterScene;
    hooks.createDebugRenderer = &CreateDebugRenderer;
}
