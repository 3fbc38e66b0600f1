#pragma once
// The screen passes after the scene (bloom, depth of field, ambient occlusion, volume light).
// So far the object's life, the effects switched on, the applied settings, its device hooks and
// the two full-size copies of the scene the water reads (the scene and its refraction); the
// passes and their other targets come with post-processing.
#include "base/graphic/effects/PostProcessSettings.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class NiRenderer;
class NiTexture;
class ScreenTarget;

class PostProcessing
{
public:
    PostProcessing();
    ~PostProcessing();
    PostProcessing(const PostProcessing&) = delete;
    PostProcessing& operator=(const PostProcessing&) = delete;

    // Nothing to create yet: true.
    bool Initialize()
    {
        m_initialized = true;
        m_running = true;
        return true;
    }
    bool IsInitialized() const { return m_initialized; }
    void ApplySettings(const PostProcessSettings& settings) { m_settings = settings; }
    const PostProcessSettings& GetSettings() const { return m_settings; }
    // Stops drawing the passes; the object stays.
    void Stop() { m_running = false; }
    bool IsRunning() const { return m_running; }
    // Around a device reset: the scene copies go before it and are made again when next asked.
    bool ResetDeviceObjects(bool release);
    bool InitializeShaders() { return m_initialized; }
    // Bytes of its render targets.
    std::size_t GetTargetMemory() const;

    // The scene and refraction copies of the renderer's current target size (made again when the
    // size changed); false without a Direct3D renderer, while the device is released or when the
    // device refuses them.
    bool PrepareSceneTargets(NiRenderer* renderer);
    bool HasSceneTargets() const;
    // The renderer's current colour target stretched into the refraction copy; its texture, or
    // null when there is no copy or the device refuses it.
    NiTexture* CopySceneToRefraction(NiRenderer* renderer);
    NiTexture* GetSceneTexture() const;
    NiTexture* GetRefractionTexture() const;

    bool bloom = false;
    bool depthOfField = false;
    bool ambientOcclusion = false;
    // The two light-ray passes of the volume light.
    bool lightRays = false;
    bool lightRaysBlur = false;
    // 2 or 0.
    std::uint32_t mode = 0;

private:
    std::unique_ptr<ScreenTarget> m_scene;
    std::unique_ptr<ScreenTarget> m_refraction;
    PostProcessSettings m_settings;
    bool m_initialized = false;
    bool m_running = false;
    bool m_released = false;
};
