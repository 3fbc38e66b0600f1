#pragma once
// The park's water: one flat surface at the water level, drawn as a 16 x 16 grid under the frame's
// water area (or as the mirror object's scene when a game object with MIRROROBJECT is shown), with
// the textures and the bump matrix the water shaders read.
#include "engine/main/core/NiPointer.h"

#include <array>
#include <cstdint>
#include <vector>

class GraphicObject;
class NiAVObject;
class NiCamera;
class NiGeometry;
class NiTexture;
class NiTriStrips;

// The water's look, written into the water shaders' constants before the surface is drawn (the
// built-in values until a level brings its own).
struct WaterSurfaceSettings
{
    std::array<std::array<float, 4>, 4> bumpMatrix{
        {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}};
    float powerVI = 10000.0f;
    float glossVI = 0.36f;
    float power = 256.0f;
    float gloss = 1.0f;
    float alpha = 0.5f;
    float underwaterAlpha = 0.75f;
    // Angular speed (radians per second) and scale of the bump matrix's turn.
    float bumpSpeed = 3.0f;
    float bumpRadius = 0.01f;
    float normalLayer0Scale = 2.3f;
    std::array<float, 2> normalLayer0DirectionSpeed{0.01f, 0.04f};
    float normalLayer0Factor = 0.74f;
    float normalLayer1Scale = 4.3f;
    std::array<float, 2> normalLayer1DirectionSpeed{0.021f, 0.09f};
    float normalLayer1Factor = 0.5f;
    float reflectionScale = 0.075f;
    float refractionScale = 0.018f;
    float normalStrength = 2.0f;
    float r0 = 0.12037f;
    float r1 = 0.87963f;
};

// Where the water lies this frame: its centre, height and extents, and how often its textures
// repeat over it.
struct WaterArea
{
    float centreX = 0.0f;
    float centreY = 0.0f;
    float height = 0.0f;
    float extentX = 0.0f;
    float extentY = 0.0f;
    float textureRepeat = 1.0f;
};

class WaterSurface
{
public:
    static constexpr std::uint32_t kGridSide = 16;
    // The grid keeps this far from the area's border on every side.
    static constexpr float kGridMargin = 15.0f;
    // Shader maps of the drawn geometry (the noise on the grid only).
    static constexpr std::uint32_t kNoiseMap = 0;
    static constexpr std::uint32_t kNormalLayer0Map = 1;
    static constexpr std::uint32_t kNormalLayer1Map = 2;
    static constexpr std::uint32_t kDepthMap = 3;
    static constexpr std::uint32_t kShadowMap = 5;

    WaterSurface();
    ~WaterSurface();
    WaterSurface(const WaterSurface&) = delete;
    WaterSurface& operator=(const WaterSurface&) = delete;

    // The normal-map layers of "environment" ("w_normal", "water_n1", "water_n2", each when the
    // graphic data holds it) and the grid; true.
    bool Initialize();
    bool IsInitialized() const { return m_initialized; }
    // After the shaders were loaded again: the reflection shader on the drawn geometry.
    bool InitializeShaders();
    // The graphic the surface shows instead of its grid (its scene blended, the reflection shader
    // on it), or the grid again when null or without a scene.
    void SetMirrorObject(GraphicObject* object);
    GraphicObject* GetMirrorObject() const { return m_mirrorObject; }
    // "WaterReflection" (on) or "Reflection" (off) on the drawn geometry.
    void SetReflectionMode(bool on);
    bool GetReflectionMode() const { return m_reflectionMode; }

    // The grid moved and stretched over the area less the margin; nothing when the area is the
    // one placed last.
    void PlaceGrid(const WaterArea& area);
    // The mirror object's scene keeps x and y and takes the height.
    void PlaceOwnGeometry(float height);
    bool HasOwnGeometry() const { return m_ownGeometry; }
    // Base texture the scene's; shader maps 1 and 2 the normal layers; 3 the depth and 5 the
    // shadow map's, each only when given.
    void BindTextures(NiTexture* scene, NiTexture* depth, NiTexture* shadow);
    // Turns the bump matrix for the game time (seconds) while the reflection mode is off.
    void UpdateBumpMatrix(float seconds);
    // The drawn geometry culled and drawn for the camera; in the depth pass with "WaterDepth".
    void Draw(NiCamera& camera, bool depthPass);

    // Layer 0 "water_n1", else "w_normal"; layer 1 "water_n2", else "water_n1", else "w_normal".
    NiTexture* GetNormalLayerTexture(std::uint32_t layer) const;
    NiAVObject* GetDrawnObject() const;
    NiTriStrips* GetGrid() const { return m_grid; }
    // The geometry drawn: the grid alone, or every geometry of the mirror object.
    std::vector<NiGeometry*> GetDrawnGeometries() const;

    bool mirrorFlag = false;
    WaterSurfaceSettings settings;
    // Drawn as lines (the developer's wireframe view).
    bool wireframe = false;
    // Faces culled as seen from above the water; cleared while the camera is under water.
    bool cullFromAbove = true;

private:
    void BuildGrid();
    void ApplyShader(std::int32_t shader);
    void PrepareOwnGeometry();

    NiPointer<NiTriStrips> m_grid;
    NiPointer<NiTexture> m_noise;
    NiPointer<NiTexture> m_normal;
    NiPointer<NiTexture> m_normal1;
    NiPointer<NiTexture> m_normal2;
    GraphicObject* m_mirrorObject = nullptr;
    WaterArea m_placed;
    bool m_placedOnce = false;
    bool m_ownGeometry = false;
    bool m_reflectionMode = true;
    bool m_initialized = false;
};
