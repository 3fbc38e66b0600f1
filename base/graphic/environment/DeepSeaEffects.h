#pragma once
// The deep-sea bubbles and light volumes of underwater parks. So far their lists, counter, start
// and the drawing of the bubble sources' scenes they hold; the particles and light shafts come
// with the weather on screen.
#include "engine/main/core/NiPointer.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/scene/NiAVObject.h"

#include <cstdint>
#include <vector>

class NiCamera;

class DeepSeaBubbles
{
public:
    DeepSeaBubbles() = default;
    ~DeepSeaBubbles();
    DeepSeaBubbles(const DeepSeaBubbles&) = delete;
    DeepSeaBubbles& operator=(const DeepSeaBubbles&) = delete;

    // Empties the list and sets the counter to 0.
    void Clear();
    void Initialize() { m_initialized = true; }
    void Release();
    bool IsInitialized() const { return m_initialized; }

    // Where bubbles rise.
    std::vector<NiPoint3> sources;
    std::uint32_t counter = 0;
    // The particle scene of each source that has one, and the option "Deepseabubbles".
    std::vector<NiPointer<NiAVObject>> sourceVisuals;
    bool enabled = true;
    // Every source's scene for the camera, while enabled.
    void Render(NiCamera* camera);
    std::uint32_t drawCount = 0;
    // The frame's update; so far it keeps the time (the particles come with the weather).
    void Update(float time) { lastUpdateTime = time; }
    float lastUpdateTime = 0.0f;

private:
    bool m_initialized = false;
};

class DeepSeaVolumes
{
public:
    DeepSeaVolumes() = default;
    ~DeepSeaVolumes();
    DeepSeaVolumes(const DeepSeaVolumes&) = delete;
    DeepSeaVolumes& operator=(const DeepSeaVolumes&) = delete;

    // Nothing to create yet: true.
    bool Initialize();
    // Empties the volumes.
    void Clear() { volumes.clear(); }
    void Release();
    bool IsInitialized() const { return m_initialized; }

    // Centres of the light volumes.
    std::vector<NiPoint3> volumes;
    bool active = false;
    // The frame's update while the camera is under water; so far it keeps the time.
    void Update(NiCamera* /*camera*/, float time) { lastUpdateTime = time; }
    float lastUpdateTime = 0.0f;

private:
    bool m_initialized = false;
};

DeepSeaBubbles* DEEPSEABUBBLES();
DeepSeaVolumes* DEEP_SEA_VOLUMES();
