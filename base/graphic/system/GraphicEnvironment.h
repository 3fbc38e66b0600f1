#pragma once
// The scene's environment systems as the graphic system reaches them at start-up, terrain
// preparation, device reset and shutdown. The standard form calls their singletons; a test puts
// in one that records the calls or makes one of them fail.
#include "engine/main/math/NiColor.h"

#include <cstdint>
#include <string>
#include <vector>

class ScreenshotWriter;

class GraphicEnvironment
{
public:
    virtual ~GraphicEnvironment() = default;

    // Start-up and shutdown, in the order the graphic system takes them.
    virtual bool InitializeShaderSystem(const std::vector<std::wstring>& shaderFolders);
    virtual void ReleaseShaderSystem();
    virtual bool InitializeFocusSystem();
    virtual void ReleaseFocusSystem();
    virtual bool InitializeHighlight();
    virtual void SetHighlightOn(bool on);
    virtual void ReleaseHighlight();
    // Wind 0.5; a plant system not yet started starts with grass off, the animation of enabled
    // bit 0x4 and the alpha-blend option, then keeps grass on for bit 0x2 without building a
    // renderer (the level load does). False when it cannot start.
    virtual bool InitializePlantSystem(std::uint32_t enabledFeatures);
    virtual void ReleasePlantRenderer();
    // The grass renderer's shaders again, after the shader system was made anew.
    virtual void ReloadPlantShaders();
    virtual bool InitializeExteriorArea(const NiColorA& ambient);
    virtual void ReleaseExteriorArea();
    // Empties the bubbles' list, sets their counter to 0 and starts them.
    virtual void ResetDeepSeaBubbles();
    virtual bool InitializeDeepSeaVolumes();
    // Empties the bubbles' list and the volumes (a new ground).
    virtual void ClearDeepSea();
    virtual void ReleaseDeepSea();
    virtual void CreateScreenshotWriter();
    virtual void DestroyScreenshotWriter();
    virtual bool IsShadowMapSupported();
    virtual bool InitializeShadowMap(std::uint32_t size);
    virtual void ReleaseShadowMap();
    virtual bool ResizeDepthMap(std::uint32_t width, std::uint32_t height);
    virtual void SetDepthMapInUse(bool inUse);
    virtual void ReleaseDepthMap();

    // A new ground.
    virtual bool LoadGround(std::uint32_t groundSetting, bool normalMapping);
    virtual void AttachFocusAreaEffects();
    // The ground pick follows the ground viewer's current tiles.
    virtual void TargetGroundPicker();
    virtual void ClearWeatherEffectFlag();
    virtual void ReleaseGroundViewer();

    // Around a device reset (release true before, false after).
    virtual bool ResetScreenshotWriter(bool release);
    virtual bool ResetShadowMap(bool release);
    virtual bool ResetDepthMap(bool release);
    // The focus system's arrow shaders and focus layer after a device reset.
    virtual bool RestoreFocusGraphics();
    // After a reset: the mirror water's render target, when it has one, is registered with the
    // renderer again; false when there was none to register.
    virtual bool RegisterMirrorTarget();

    // Screenshots: the writer (null when none was made) and the cursor shown meanwhile.
    virtual ScreenshotWriter* GetScreenshotWriter();
    virtual void SetCursor(std::int32_t id);
};
