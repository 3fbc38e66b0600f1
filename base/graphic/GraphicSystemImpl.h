#pragma once
// The graphic system: everything that turns the game's objects into a drawn frame. It owns the
// registry of game objects that have graphics (additions and removals are queued by the AI step
// and carried out between frames, UpdateObjectLists), the sub-systems of the scene it creates and
// tears down in a fixed order, and the settings the option screens and developer keys change.
// It lives on the graphic system's private heap; the accessor creates it on first use.
#include "base/GameObject/GameObjectPtr.h"
#include "base/graphic/PostProcessSettings.h"
#include "base/utils/Singleton.h"
#include "engine/main/core/NiPointer.h"
#include "engine/main/math/NiPoint3.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class BatchGroup;
class BillboardRenderer;
class ColorPicker;
class FrameRateGraph;
class GraphicEnvironment;
class GraphicObject;
class IndicationSystem;
class NiAlphaAccumulator;
class NiNode;
class NiPick;
class NiTexture;
class NiWireframeProperty;
class PostProcessing;
class SpriteRepository;
class WaterSurface;
struct IDirect3DDevice9;

// Render pass bits of GraphicSystemImpl::pass.
namespace RenderPass
{
constexpr std::uint32_t Normal = 1;
constexpr std::uint32_t WaterReflection = 2;
constexpr std::uint32_t ShadowMap = 4;
constexpr std::uint32_t DepthMap = 8;
// The passes that draw geometry only, and every pass but the normal one.
constexpr std::uint32_t GeometryOnly = ShadowMap | DepthMap;
constexpr std::uint32_t AnyExtra = WaterReflection | ShadowMap | DepthMap;
} // namespace RenderPass

class GraphicSystemImpl
{
public:
    // The render lists start with room for this many graphics.
    static constexpr std::size_t kRenderListCapacity = 1024;

    GraphicSystemImpl();
    virtual ~GraphicSystemImpl();
    GraphicSystemImpl(const GraphicSystemImpl&) = delete;
    GraphicSystemImpl& operator=(const GraphicSystemImpl&) = delete;

    // Kept on the graphic system's private heap, apart from short-lived blocks.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory);

    // The start of the graphic system once the renderer exists: the device, the pickers, the
    // shader system, the environment systems in their order, the "graphicsettings" and
    // "billboard" settings, shadow and depth maps. False (with the failing step's error line)
    // when the program cannot go on; a second call changes nothing.
    bool Initialize();
    bool IsInitialized() const { return initialized; }
    // The shader system anew on the configured shader folders, then every shader-dependent part;
    // the AND of their results.
    bool InitializeShaders();
    // Tears down what Initialize made, in order; nothing before Initialize, so twice is harmless.
    void Shutdown();
    // Around a device reset: true before it, false after it. The AND of the parts' results.
    bool ResetDeviceObjects(bool release);
    // anisotropy 1..16 (below 2: none), filter 0..5 (other: none); reduced to what the device
    // allows and written into the global shader constants "MIN_FILTERTYPE", "MAG_FILTERTYPE",
    // "MIP_FILTERTYPE" and "MAX_ANISOTROPY".
    void SetTextureFilter(std::uint32_t anisotropy, std::uint32_t filter);
    // The colour picker (and the ray picker when rays are cast); false without a renderer or
    // when the picker cannot be made.
    bool InitializePicker();
    bool InitializeRayPicker();
    // A new ground: the environment systems that depend on it start over.
    void PrepareForTerrain();

    // The environment systems the system starts, prepares, resets and shuts down (the standard
    // singletons unless a test puts in its own). Never null.
    GraphicEnvironment& GetEnvironment() { return *m_environment; }
    void SetEnvironment(std::unique_ptr<GraphicEnvironment> environment);

    // Enabled feature bit 0x200 as start-up found it, for whoever needs it process-wide.
    static inline bool startFeatureFlag = false;

    // ---- Registered graphics -------------------------------------------------------------
    // Queues an object with a GRAPHIC variable (any object while allObjects is set) for
    // adding, unless it is queued already. False when the object is not taken.
    bool AddObject(const GameObjectPtr& object);
    // Drops a queued add of the object, else queues the removal of its registered graphic.
    void RemoveObject(std::uint32_t objectId);
    // Registered and not queued for removal, or queued for adding.
    bool HasObject(const GameObjectPtr& object) const;
    // The queued removals, then the queued additions; objects the game-object manager no longer
    // holds lose their graphics.
    void UpdateObjectLists();
    // A new terrain was initialised: the terrain-dependent parts start over for it (so far the
    // ground viewer's pending redraws, which belonged to the old ground, are dropped).
    void ResetForTerrain();
    // After an attach or a detach: the child's graphics move to their new place below the parent
    // (or back to the scene). The registry builds no graphics yet, so there is nothing to move:
    // false.
    bool RelinkAttachment(std::uint32_t parentId, std::uint32_t childId);

    const std::map<std::uint32_t, GameObjectPtr>& GetRegisteredObjects() const { return m_registered; }
    std::size_t GetQueuedAdditionCount() const { return m_queuedAdditions.size(); }
    std::size_t GetQueuedRemovalCount() const { return m_queuedRemovals.size(); }
    // ---- end of registered graphics ------------------------------------------------------

    // Set by the accessor right after construction.
    GraphicSystemImpl* self = nullptr;
    // The ground point under the mouse (normal-pass update) and the grid-snapped one the
    // building tools write.
    bool mouseOnGround = false;
    NiPoint3 mouseWorldPosition{0.0f, 0.0f, 0.0f};
    NiPoint3 mouseWorldPositionGrid{0.0f, 0.0f, 0.0f};
    // The object whose graphic is the terrain; 0 when none.
    std::uint32_t terrainObjectId = 0;
    std::vector<std::unique_ptr<BatchGroup>> batchGroups;
    NiPointer<ColorPicker> colorPicker;
    NiPointer<NiNode> rayPickRoot;
    std::unique_ptr<NiPick> rayPicker;
    // A colour-pick pass is running.
    bool picking = false;
    std::unique_ptr<FrameRateGraph> frameRateGraph;
    // Depth range of the objects drawn in the last normal pass.
    float sceneNear = 1.0f;
    float sceneFar = 100.0f;
    NiPointer<NiAlphaAccumulator> alphaAccumulator;
    // Flag bit 0 is the wireframe state.
    NiPointer<NiWireframeProperty> wireframe;
    bool initialized = false;
    // Every game object gets a graphic, not only those whose GRAPHIC variable is true.
    bool allObjects = false;
    // An editor dialog is open: NOPICK objects become pickable.
    bool dialogOpen = false;
    bool setFrameConstants = true;
    bool colorPicking = true;
    bool rayPicking = false;
    bool renderScene = true;
    // Developer view: objects drawn whatever their GRAPHIC variable, and the debug node drawn.
    bool debugDraw = false;
    bool drawGround = true;
    // Flipped by a developer key and read by the game only.
    bool displaySwitch = true;
    bool shadowsOn = true;
    bool shadowsActive = true;
    bool drawSky = true;
    bool weatherEffects = true;
    bool furDetail = true;
    // Set by the shadow and screenshot passes: parts of the surroundings are left out.
    bool reducedScene = false;
    // Developer value written into every object's DECAY variable.
    float globalDecay = 0.0f;
    float scaleFactor = 1.0f;
    // 2 scales the fur distance, 3 the detail distance, 4 the view and shadow distances; 1 is
    // not read here.
    float distanceScale1 = 1.0f;
    float distanceScale2 = 1.0f;
    float distanceScale3 = 1.0f;
    float distanceScale4 = 1.0f;
    // The "billboard" settings.
    float billboardDistanceScale = 22.5f;
    // Not positive: no upper limit.
    float billboardMaxSize = -1.0f;
    float billboardMinSize = 25.0f;
    float iconScale = 1.0f;
    bool fadeOutIndication = true;
    // The "graphicsettings" settings. snowStages is the highest snow stage index
    // ("snowstagecount" less one).
    std::uint32_t snowStages = 1;
    float windMaxDisplacement = 20.0f;
    float windAnimationSpeed = 2.0f;
    // The reciprocal of "windheightfactor".
    float windHeightFactor = 1.0f / 600.0f;
    float windWaveLength = 1000.0f;
    std::array<float, 2> windDirection{1.0f, 1.0f};
    float gridRadius = 800.0f;
    float gridRadiusFalloff = 200.0f;
    std::uint32_t maxBatchGeometries = 10;
    IDirect3DDevice9* device = nullptr;
    // Drawn in the developer view, with emissive vertex colours.
    NiPointer<NiNode> debugNode;
    std::unique_ptr<SpriteRepository> spriteRepository;
    std::unique_ptr<BillboardRenderer> billboardRenderer;
    // Frames of an animated icon.
    std::uint32_t iconFrames = 4;
    std::unique_ptr<IndicationSystem> indications;
    // The sprite of each icon kind.
    std::vector<std::uint16_t> iconSprites;
    bool hideIcons = false;
    // Exists while post-processing is enabled.
    std::unique_ptr<PostProcessing> postProcess;
    // Water level minus camera height, set by the game each frame.
    float cameraWaterDepth = 0.0f;
    bool underwater = false;
    bool underwaterFog = false;
    bool caustics = false;
    bool furOverride = false;
    // Exists when the hardware supports it.
    std::unique_ptr<WaterSurface> waterSurface;
    // Build-grid type 0..4.
    std::int32_t gridType = 0;
    // 1 turns the highlight visualisation on at start-up; 2 or more draws the focus overlay.
    std::int32_t visualisationMode = 0;
    // RenderPass bits of the pass being prepared or drawn.
    std::uint32_t pass = RenderPass::Normal;
    std::set<std::uint32_t> focusObjects;
    std::vector<GraphicObject*> opaqueList;
    std::vector<GraphicObject*> iconList;
    NiPointer<NiTexture> causticsTexture;
    NiPointer<NiTexture> shadowTexture;
    float waterLevel = 0.0f;
    float time = 0.0f;
    float plantTime = 0.0f;

    // The screen passes' values ("postprocess"), kept while post-processing is off.
    PostProcessSettings postProcessSettings;
    // Set from the application's developer mode after each reading of the start options.
    bool developerMode = false;

private:
    void ReadGraphicSettings();
    void ReadBillboardSettings();
    void SetUpBillboards();
    void StartShadowAndDepthMaps();

    std::unique_ptr<GraphicEnvironment> m_environment;

    std::map<std::uint32_t, GameObjectPtr> m_registered;
    std::vector<GameObjectPtr> m_queuedAdditions;
    std::set<std::uint32_t> m_queuedRemovals;
};

// The graphic system lives on its private heap, so it is destroyed through its own deleting
// destructor rather than the registry's free.
template <> inline void SingletonDestroyer<GraphicSystemImpl>::Destroy(GraphicSystemImpl* object)
{
    delete object;
}

// Creates the graphic system on the first call; a failed allocation throws "bad allocation".
GraphicSystemImpl* GRAPHICSYSTEM();
