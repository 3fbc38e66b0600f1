#pragma once
// The water surface object with its mirror object. So far its start, its mirror flag and its
// shader and device hooks; the surface geometry comes with the park's surroundings.
#include "engine/main/math/NiColor.h"

#include <array>

class GraphicObject;

// The water's look, written into the water shaders' constants before the surface is drawn.
struct WaterSurfaceSettings
{
    std::array<std::array<float, 4>, 4> bumpMatrix{
        {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}};
    float powerVI = 1.0f;
    float glossVI = 1.0f;
    float power = 1.0f;
    float gloss = 1.0f;
    float alpha = 1.0f;
    float underwaterAlpha = 1.0f;
    float normalLayer0Scale = 1.0f;
    std::array<float, 2> normalLayer0DirectionSpeed{1.0f, 0.0f};
    float normalLayer0Factor = 1.0f;
    float normalLayer1Scale = 1.0f;
    std::array<float, 2> normalLayer1DirectionSpeed{0.0f, 1.0f};
    float normalLayer1Factor = 1.0f;
    float reflectionScale = 1.0f;
    float refractionScale = 1.0f;
    float normalStrength = 1.0f;
    float r0 = 0.0f;
    float r1 = 1.0f;
};

class WaterSurface
{
public:
    // Nothing to build yet: true.
    bool Initialize()
    {
        m_initialized = true;
        return true;
    }
    bool IsInitialized() const { return m_initialized; }
    bool InitializeShaders() { return m_initialized; }
    // The graphic the surface mirrors, or the default one when null.
    void SetMirrorObject(GraphicObject* object)
    {
        m_mirrorObject = object;
        mirrorFlag = object != nullptr;
    }
    GraphicObject* GetMirrorObject() const { return m_mirrorObject; }
    bool mirrorFlag = false;
    WaterSurfaceSettings settings;
    // Drawn as lines (the developer's wireframe view).
    bool wireframe = false;
    // Faces culled as seen from above the water; cleared while the camera is under water.
    bool cullFromAbove = true;

private:
    GraphicObject* m_mirrorObject = nullptr;
    bool m_initialized = false;
};
