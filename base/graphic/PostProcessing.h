#pragma once
// The screen passes after the scene (bloom, depth of field, ambient occlusion, volume light).
// So far the object's life, the effects switched on, the applied settings and its device
// hooks; the passes and their targets come with post-processing.
#include "base/graphic/PostProcessSettings.h"

#include <cstddef>
#include <cstdint>

class PostProcessing
{
public:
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
    // Around a device reset; there are no targets yet: true.
    bool ResetDeviceObjects(bool release)
    {
        m_released = release;
        return true;
    }
    bool InitializeShaders() { return m_initialized; }
    // Bytes of its render targets (none yet).
    std::size_t GetTargetMemory() const { return 0; }

    bool bloom = false;
    bool depthOfField = false;
    bool ambientOcclusion = false;
    // The two light-ray passes of the volume light.
    bool lightRays = false;
    bool lightRaysBlur = false;
    // 2 or 0.
    std::uint32_t mode = 0;

private:
    PostProcessSettings m_settings;
    bool m_initialized = false;
    bool m_running = false;
    bool m_released = false;
};
