#pragma once
// The graphic system: everything that turns the game's objects into a drawn frame. It owns the
// registry of game objects that have graphics (additions and removals are queued by the AI step
// and carried out between frames, UpdateObjectLists), the sub-systems of the scene it creates and
// tears down in a fixed order, and the settings the option screens and developer keys change.
// It lives on the graphic system's private heap; the accessor creates it on first use.
#include "base/Application/AllocObject.h"
#include "base/Application/PrivateHeaps.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/graphic/data/GraphicDataKind.h"
#include "base/graphic/effects/PostProcessSettings.h"
#include "base/graphic/objects/GraphicObjectPool.h"
#include "base/graphic/objects/GraphicObjectPtr.h"
#include "base/graphic/system/RenderList.h"
#include "base/utils/Singleton.h"
#include "engine/main/core/NiPointer.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/math/NiPoint3.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class BatchObject;
class BillboardRenderer;
class ColorPicker;
class FrameRateGraph;
class GameObject;
class GraphicEnvironment;
class GraphicObject;
class GraphicObjectImage;
class GraphicObjectKFM;
class GraphicObjectNIF;
class IndicationSystem;
class NiCamera;
class NiAVObject;
class NiDX9Renderer;
class NiRenderer;
class SplitAlphaAccumulator;
class NiNode;
class NiPick;
class NiTexture;
class NiWireframeProperty;
class PostProcessing;
class SpriteRepository;
class Transform;
struct GraphicStatistics;
class WaterSurface;
class IDirect3DDevice9;
class IDirect3DTexture9;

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

// Kept on the graphic system's private heap, apart from short-lived blocks.
class GraphicSystemImpl : public AllocObject<GRAPHICSYSTEMHEAP>
{
public:
    // The render lists start with room for this many graphics.
    static constexpr std::size_t kRenderListCapacity = RenderListStorage::kInitialCapacity;

    GraphicSystemImpl();
    ~GraphicSystemImpl() override;
    GraphicSystemImpl(const GraphicSystemImpl&) = delete;
    GraphicSystemImpl& operator=(const GraphicSystemImpl&) = delete;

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
    // The ground viewer built its tiles anew (another subdivision): the focus layers, sized by the
    // subdivision and hung on the old tiles, the ground pick and the indications follow them.
    void FollowRebuiltGround();

    // The environment systems the system starts, prepares, resets and shuts down (the standard
    // singletons unless a test puts in its own). Never null.
    GraphicEnvironment& GetEnvironment() { return *m_environment; }
    void SetEnvironment(std::unique_ptr<GraphicEnvironment> environment);

    // Enabled feature bit 0x200 as start-up found it, for whoever needs it process-wide.
    static inline bool startFeatureFlag = false;

    // ---- Frame update and visibility (GraphicSystemScene*.cpp) ---------------------------
    // Once per frame before any pass: the queued removals and additions, then every graphic's
    // updated-this-frame mark cleared and its pass bits moved up to last frame's.
    void BeginFrame();
    // The RenderPass bits of the pass being prepared; a change of the shadow or depth bit is told
    // to the environment systems that draw differently in those passes.
    void SetPass(std::uint32_t passBits);
    // The shadow-pass flag (the exterior area hides its sky parts while it is set); answers the
    // value it had before.
    bool SetShadowPass(bool on);
    bool IsShadowPass() const { return m_shadowPass; }
    // Prepares the current pass for the camera: visibility, synchronisation, the render lists
    // sorted, icons, the depth range seen and the frame's environment state. Nothing without a
    // camera or while the scene is switched off. Always false.
    bool UpdateScene(NiCamera* camera, float time, NiCamera* secondCamera);
    // Whether the object is drawn in the current pass; inFrustum: its bounding sphere is inside
    // the camera's four side planes. With a graphic it records the camera distance, the hidden
    // state and the pass bit on it.
    bool IsVisible(NiCamera* camera, GameObject& object, GraphicObject* graphic, bool& inFrustum, bool forced,
                   NiCamera* secondCamera);
    // A visible (or forced) object synchronised and put into the render lists, then its limbs'
    // and its own children collected; an object met twice in one walk is skipped (logged once).
    void CollectObject(NiCamera* camera, GameObject* object, GraphicObject* graphic, GraphicObject* parent, bool forced,
                       float time, NiCamera* secondCamera);
    // The batching method of the developer key (0 none, 1 states only, 2 full) and whether it
    // changed since the last frame (the scene update tells the batch groups and clears it).
    std::uint32_t batchingMethod = 0;
    bool batchingMethodChanged = false;

private:
    bool InRange(NiCamera* camera, GameObject& object, GraphicObject* graphic, float distance, float viewDistance);
    // A new walk number: what the previous walks met may be met again.
    void StartCollectWalk();
    // Marks the graphic as met by this walk; false (logged once per object) when it was met already.
    bool EnterWalk(GameObject& object, GraphicObject* graphic);
    void CollectLimbs(NiCamera* camera, GameObject& object, GraphicObject& graphic, float time, NiCamera* secondCamera);
    void CollectChildren(NiCamera* camera, GameObject& object, GraphicObject& graphic, float time,
                         NiCamera* secondCamera);
    // Steps 14 to 21 of the scene update: grass, water level, mouse, focus, caustics, shadow
    // texture, ambient occlusion and lights.
    void UpdateFrameEnvironment(NiCamera* camera, float time);
    // The ground point under the mouse, for the normal pass.
    void UpdateMouseGround(NiCamera* camera);

    bool m_shadowPass = false;
    // Counts the collection walks; a graphic keeps the number of the walk that met it last.
    std::uint32_t m_collectWalk = 0;
    // UpdateScene's walk runs: one walk for the whole pass.
    bool m_inSceneWalk = false;
    // Objects whose cycle in the parent and child lists has been logged.
    std::unordered_set<std::uint32_t> m_reportedCycles;
    // Objects whose unusable view distance has been logged.
    std::unordered_set<std::uint32_t> m_reportedDistances;

public:
    // ---- end of frame update and visibility ------------------------------------------------

    // ---- Registered graphics -------------------------------------------------------------
    // A registered graphic and the object it shows.
    struct RegisteredGraphic
    {
        GraphicObjectPtr graphic;
        GameObjectPtr object;
    };

    // Queues the object for a graphic when its GRAPHIC variable is true or allObjects is set;
    // an object queued already stays queued once. Always true.
    bool AddObject(const GameObjectPtr& object);
    // The object has, or will get, a graphic.
    bool HasObject(const GameObjectPtr& object) const;
    // Joins the frame's render thread when one is drawing (nothing on the render thread itself or
    // without an application): a caller that changes what the draw reads (an object's graphic
    // variables before a reload) calls it first.
    void WaitForFrame() const;
    // Cancels a queued add; otherwise queues the graphic's destruction (it stays until the next
    // UpdateObjectLists) and takes off at once the limbs' texture layers, the plant renderer's
    // entry, the actor list's entry and the water's mirror object.
    void RemoveObject(std::uint32_t objectId);
    // Carries out the queued removals, then the queued additions; the only place (besides
    // Shutdown) where graphics are made and destroyed, so a frame never loses one.
    void UpdateObjectLists();
    // A new terrain was initialised: the terrain-dependent parts start over for it (so far the
    // ground viewer's pending redraws, which belonged to the old ground, are dropped).
    void ResetForTerrain();
    // After an attach or a detach: the child's graphic follows the parent's while the child's
    // PARENTID names it, and no graphic after the detach. False when either has no graphic.
    bool RelinkAttachment(std::uint32_t parentId, std::uint32_t childId);

    GraphicObject* FindGraphic(std::uint32_t objectId) const;
    // The world transform of a node of the object's graphic; with update the graphic (and the
    // parent's, for an object hanging at a parent's node) is placed from its object first.
    bool GetNodeWorldTransform(const GameObjectPtr& object, const std::string& nodeName, Transform& out, bool update);
    void SetParticlesActive(const GameObjectPtr& object, bool active);
    bool AreParticlesActive(const GameObjectPtr& object);
    // The actor graphic of the object can play the sequence.
    bool HasActorSequence(std::int32_t sequenceId, std::uint32_t objectId);
    // Size of the model-space box of every triangle geometry of the graphic; (-10000, -10000,
    // -10000) without a graphic.
    NiPoint3 GetGraphicExtent(std::uint32_t objectId) const;
    // TEXTUREINDEX := the position of DEFAULTTEXTURE in TEXTURELIST, when it is there.
    void InitTextureIndex(GameObject& object);
    // The plant system's object renderer hears of every object that gets or loses a graphic.
    void RegisterPlantObject(const GameObjectPtr& object);
    void UnregisterPlantObject(const GameObjectPtr& object);
    // Forgets every queued addition (shutdown).
    void DropQueuedAdditions();
    std::size_t GetObjectCount() const { return objects.size(); }
    std::size_t GetQueuedAdditionCount() const { return addQueue.size(); }
    std::size_t GetQueuedRemovalCount() const { return removeQueue.size(); }

    // Pools of the graphic objects by entry kind: scene files, actor files, pictures.
    GraphicObjectPool<GraphicObjectNIF> nifPool;
    GraphicObjectPool<GraphicObjectKFM> kfmPool;
    GraphicObjectPool<GraphicObjectImage> imagePool;
    // Every registered graphic by object id.
    std::unordered_map<std::uint32_t, RegisteredGraphic> objects;
    // The registered actor graphics, in creation order.
    std::vector<GraphicObject*> actorGraphics;
    // Ids waiting for a graphic and graphics waiting to be destroyed, in request order (changed
    // only through AddObject, RemoveObject and UpdateObjectLists).
    std::vector<std::uint32_t> addQueue;
    std::vector<std::uint32_t> removeQueue;
    // Graphics made since the last pick pass.
    std::vector<std::uint32_t> newGraphics;

    // Settings of the option screens and the developer keys (GraphicSystemSettings.cpp).
    // Wireframe of the ground, the surroundings and every registered graphic.
    void SetWireframe(bool on);
    bool IsWireframeOn() const { return m_wireframeOn; }
    // The developer view: every graphic's 0x8000 flips, the focus outlines its areas.
    void ToggleDebugDraw();
    void ToggleShadows();
    void ApplyShadowSetting();
    // After a change of the shadow detail or the ground's resolution: nothing while shadows are
    // off; else shadow maps where the device has them (the finest at detail 3 with the advanced
    // shaders), the map made and active.
    void UpdateShadowDetail();
    // The scene is drawn or not; the background tells which (grey: off).
    void ToggleSceneRendering();
    // globalDecay by 0.1, within 0 to 1, into every registered object's DECAY.
    void ChangeGlobalDecay(bool up);
    void ReinitializeLights();
    void ToggleFrameStatistics();
    void SetNormalMapping(bool on);
    void SetFur(bool on);
    void SetPostProcessing(bool on);
    // Effect 0 bloom, 1 depth of field, 2 volume light, 3 ambient occlusion.
    void SetPostProcessEffect(bool on, std::uint32_t effect);
    void SetPostProcessMode(bool on);
    // The shadow and screenshot passes leave parts of the surroundings out.
    void SetReducedScene(bool on);
    // The depth map exists exactly while an effect that reads it is enabled; false (those
    // effects disabled) when it cannot be made.
    bool UpdateDepthMapForEffects();

    // Figures of the reports (GraphicSystemStatistics.cpp). Nothing without a registered
    // graphic; else the record is filled anew (counts, texture and target bytes, frame rates).
    void CollectStatistics(GraphicStatistics& record) const;
    // Bytes of the system, its registered graphics and the parts it owns.
    std::size_t GetMemoryUse() const;
    // Bytes of the shadow map, depth map, mirror water and post-processing targets.
    std::uint32_t GetRenderTargetMemory() const;
    // ---- end of registered graphics ------------------------------------------------------

    // ---- Synchronising with game objects (GraphicSystemSync*.cpp) ------------------------
    // Copies the object's variables into its graphic (placement on the parent's node or the
    // parent graphic, per-kind values, distances, appearance, time, temporary copy); at most once
    // per frame unless forced, keepUnmarked leaves the updated-this-frame bit alone.
    void SyncGraphic(GraphicObject* parent, float time, GraphicObject* graphic, GameObject* object, NiCamera* camera,
                     bool force, bool keepUnmarked);
    // Slot 0 from TEXTUREINDEX in TEXTURELIST (with its "_n" and "_dyn" companions), slot 2 from
    // FURTEXTUREINDEX in FURTEXTURELIST; forCopy keys the choice by the object's id.
    void UpdateTextureSlot(std::int32_t slot, GraphicObject& graphic, GameObject& object, bool forCopy);
    // Detaches the limbs LIMBIDLIST no longer names and attaches the registered new ones.
    void UpdateLimbs(GraphicObject& graphic, GameObject& object);
    // The texture layers of layerOwner's LAYERIDLIST on the graphic's own geometry (limbId 0) or
    // on the geometry attached at that limb, keyed by layer id.
    void UpdateTextureLayers(GraphicObject& graphic, GameObject& layerOwner, std::int32_t limbId);
    // The graphic gets (Begin) or gives up (End) its own copy of its scene while TEMPORARYCOPY
    // is true, leaving its batch group meanwhile.
    void BeginTemporaryCopy(GameObject& object, GraphicObject& graphic);
    void EndTemporaryCopy(GameObject& object, GraphicObject& graphic);

private:
    // The steps of SyncGraphic (GraphicSystemSync.cpp).
    void SyncPlacement(GraphicObject* parent, GraphicObject& graphic, GameObject& object);
    void SyncKindValues(GraphicObject& graphic, GameObject& object);
    void SyncActorValues(GraphicObjectKFM& actor, GameObject& object);
    void SyncDistances(GraphicObject& graphic, GameObject& object);
    // Scales the checked hide, far, near and shadow distances, caps each of the first three by
    // the one before it and stores them, raising kUpdateLodRanges on a change.
    void ApplyDistances(GraphicObject& graphic, float hide, float far, float near, float shadow);
    void SyncAppearance(GraphicObject& graphic, GameObject& object);
    void SyncTime(float t, GraphicObject& graphic, GameObject& object, NiCamera* camera);
    void SyncCollisionVisual(GraphicObject& graphic, GameObject& object);
    void SyncTemporaryCopy(GraphicObject& graphic, GameObject& object);
    // Limb attachment of UpdateLimbs (GraphicSystemSyncLimbs.cpp): 1 attached, 0 nothing to
    // attach or the file would not hang, -1 a failure at the source node (the limbs stop there).
    std::int32_t AttachLimb(GraphicObject& graphic, GameObject& limb);
    // Takes the texture layers of the owner (0: the graphic's own) off the graphic, all of them
    // or those the list no longer names.
    void RemoveOwnedLayers(GraphicObject& graphic, std::uint32_t owner, const std::vector<std::uint32_t>* keep);

public:
    // ---- end of synchronising with game objects ------------------------------------------

    // Set by the accessor right after construction.
    GraphicSystemImpl* self = nullptr;
    // The ground point under the mouse (normal-pass update) and the grid-snapped one the
    // building tools write.
    bool mouseOnGround = false;
    // The overlay drawn while the player places something: 0 animal, 1 other objects,
    // 2 separator, 3 terrain and guidance. The build system sets it.
    std::int32_t placementOverlayKind = 0;
    NiPoint3 mouseWorldPosition{0.0f, 0.0f, 0.0f};
    NiPoint3 mouseWorldPositionGrid{0.0f, 0.0f, 0.0f};
    // The object whose graphic is the terrain; 0 when none.
    std::uint32_t terrainObjectId = 0;
    // The batch list: one batch per graphic-data entry of batched graphics.
    std::vector<std::unique_ptr<BatchObject>> batchGroups;
    NiPointer<ColorPicker> colorPicker;
    NiPointer<NiNode> rayPickRoot;
    std::unique_ptr<NiPick> rayPicker;
    // A colour-pick pass is running.
    bool picking = false;
    std::unique_ptr<FrameRateGraph> frameRateGraph;
    // Depth range of the objects drawn in the last normal pass.
    float sceneNear = 1.0f;
    float sceneFar = 100.0f;
    NiPointer<SplitAlphaAccumulator> alphaAccumulator;
    // Flag bit 0 is the wireframe state.
    NiPointer<NiWireframeProperty> wireframe;
    // The master camera of the frame, taken on the main thread before the render thread starts:
    // the AI ticks while the frame draws and may add, remove or switch cameras meanwhile.
    NiPointer<NiCamera> frameCamera;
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
    OpaqueList opaqueList;
    IconList iconList;
    NiPointer<NiTexture> causticsTexture;
    NiPointer<NiTexture> shadowTexture;
    float waterLevel = 0.0f;
    float time = 0.0f;
    // The frames the game's graphics update has run while the system was active.
    std::uint32_t frameCount = 0;
    float plantTime = 0.0f;

    // The screen passes' values ("postprocess"), kept while post-processing is off.
    PostProcessSettings postProcessSettings;
    // Set from the application's developer mode after each reading of the start options.
    bool developerMode = false;

    // ---- Shader constants and drawing ------------------------------------------------------
    // What the scene draw hands the water surface: the scene drawn so far, the refraction copy
    // and the depth, each null while its pass does not make it.
    struct SceneTextureRecord
    {
        NiTexture* sceneTexture = nullptr;
        NiTexture* refractionTexture = nullptr;
        NiTexture* depthTexture = nullptr;
        // The water's height (a water surface with its own geometry takes it as its z).
        float placement = 0.0f;
        // The rest of the frame's water area: centre, extents and how often the textures repeat.
        float centreX = 0.0f;
        float centreY = 0.0f;
        float extentX = 0.0f;
        float extentY = 0.0f;
        float textureRepeat = 1.0f;
    };
    // Without a graphic the constants of the pass (the camera's when one is given); with one the
    // constants of that graphic, after which its shader variant and its caustics and shadow
    // stages fit the pass.
    void SetShaderConstants(NiCamera* camera, GraphicObject* graphic);
    // The water surface's constants, with the underwater values while the camera is under water.
    void SetWaterConstants(NiCamera* camera);
    // "LIGHT_COLOR": ambient plus diffuse light, each component within 0 .. 1.
    void SetLightColourConstant();
    // Draws the current pass for the camera: the sky, the registered graphics (opaque front to
    // back, then transparent and fur back to front), the terrain object and the alpha-blended
    // geometry split at the water level. Nothing without camera, renderer, initialisation or
    // while the scene is switched off.
    void Render(const float* clipPlane, NiCamera* camera, SceneTextureRecord* record);
    // An offscreen pass into the target the renderer has selected: the target cleared in the
    // colour (the renderer's background colour kept), then the current pass drawn from the camera
    // in a frame of its own. View and projection are those the draw used: the camera's even when
    // there was nothing to draw.
    void DrawOffscreenPass(NiDX9Renderer& renderer, NiCamera& camera, const NiColorA& clearColor,
                           std::uint32_t clearFlags, SceneTextureRecord* record, float (&view)[4][4],
                           float (&projection)[4][4]);
    // After post-processing, on the render thread: the highlight outline in a renderer batch of
    // its own (not with noHighlight, as for a screenshot) while it is on and an object is in
    // focus, the camera given to the renderer again after it; then the billboards' two overlay
    // layers, group 1 before group 0.
    void RenderOverlays(NiCamera* camera, bool noHighlight);
    // depth: how far the camera is below the water surface. Entering and leaving the water
    // switch the light's underwater mark and (with underwaterFog) the weather's fog once per
    // crossing; true while under water.
    bool UpdateUnderwaterState(float depth);
    // The frame must be cleared whole: wireframe, no ground, or a sky part hidden.
    bool NeedsFullClear() const;
    // Prepares every batch group for the camera, then draws those marked for drawing.
    void DrawBatches(NiCamera* camera, NiRenderer* renderer);
    // The level's water colour (the light's and the fog's under water).
    NiColorA environmentWaterColour{0.2352941f, 0.627451f, 0.7843137f, 1.0f};
    // The graphics drawn by the last Render, opaque and transparent (for the figures).
    std::uint32_t drawnOpaque = 0;
    std::uint32_t drawnTransparent = 0;
    // ---- end of shader constants and drawing -------------------------------------------------

    // ---- Graphics of their own for the sprite repository (GraphicSystemSpriteServices.cpp) ----
    // The graphic of a game object made as for the registry but not registered for drawing; null
    // when the object has none.
    GraphicObjectPtr CreateUnregisteredGraphic(const GameObjectPtr& object);
    // Gives such a graphic back (to its pool); the pointer is null afterwards.
    void DestroyUnregisteredGraphic(GraphicObjectPtr& graphic);
    // Brings the graphic up to date from its object at the AI clock's time for the camera.
    void UpdateUnregisteredGraphic(GraphicObject& graphic, GameObject& object, NiCamera* camera);
    // The pass constants for the camera, then the graphic's own (none for null).
    void SetShaderConstantsFor(NiCamera* camera, GraphicObject* graphic);
    // The snow-stage value 0..1; a change builds the snow part of the render key again.
    void SetSnowStage(GraphicObject& graphic, float stage);

    // ---- Icons, billboards, indications and screenshots (GraphicSystemIcons.cpp, ...Billboards.cpp,
    // ...Screenshot.cpp) ----
    // The atlases at start-up (billboard textures enabled): the repository, its pages or its cache,
    // the renderer over it with its pick shader, the indications' sprite ids and the icon sprites.
    void InitializeBillboards();
    // The developer reload: the atlases built again from their sources (sprite ids stay).
    void ReloadBillboards();
    // iconSprites: the sprite of each of the ten icon kinds ("objecticons"), 0 for none.
    void LoadObjectIconSprites();
    // The atlas pages from the cache when it is as new as the data, shaders and graphic files
    // (unless reload), else built and the cache saved. `folder` and `names` are the indication
    // system's sprite folder and definition names.
    void LoadBillboardSprites(const std::wstring& folder, const std::vector<std::wstring>& names, bool reload);
    // The newest of the data store's, the graphic data's and the shader system's file times.
    static std::int64_t SpriteCacheStamp();
    // The icon of the list entry above `position`: faded with distance, sized by distance within
    // the billboard limits and scaled; its draw handles go into the object. Nothing while icons are
    // off or hidden, for kind 0 or a kind without a sprite.
    void DrawIcon(const NiPoint3& position, const IconListEntry* entry, NiCamera* camera);
    // The billboard of a billboard graphic, faded with distance, in the frame of its phase.
    void DrawObjectBillboard(NiCamera* camera, GraphicObject* graphic);
    // Saves the back buffer (after copying it into `copyTarget` when one is given) under the name
    // built by ScreenshotFileName, by the screenshot writer: at once under the wait cursor, or on
    // the writer's thread. Dropped while the writer is still busy with the last one.
    void TakeScreenshot(const std::wstring& folder, const std::wstring& name, IDirect3DTexture9* copyTarget,
                        bool copyOnly, bool synchronous, std::uint32_t writerParameter);
    // ---- end of icons, billboards, indications and screenshots ----

    // ---- Picking (GraphicSystemPicker*.cpp) -------------------------------------------------
    // The chased object is left out of a pick while its graphic is nearer to the camera than this.
    static constexpr float kChaseDistance = 320.0f;
    // The front-most pickable object under the pixel (x, y), 0 when none; out gets the world
    // point under it when the colour picker has its depth target. refresh brings the object lists,
    // the cameras and the scene up to date first. Attachments answer their first ancestor along
    // PARENTID that is not an attachment (PICKATTACHMENTS).
    std::uint32_t GetFrontObject(NiPoint3& out, std::int32_t x, std::int32_t y, bool refresh);
    // The ground under the mouse, the ray's origin raised by offset; false (out (0, 0, 0)) when
    // the ray misses.
    bool PickGroundPoint(NiPoint3& out, float offset);
    // The same through the camera and the pixel (x, y).
    NiPoint3 ScreenToGround(NiCamera* camera, std::int32_t x, std::int32_t y, float offset, bool& hit);
    // Shaders and renderer data of the graphics made since the last call.
    void PrecacheNewGraphics(NiCamera* camera);
    // A line from a screen point into the scene (the pie menu's pointer): white, from 100 units
    // along the ray through (x, y) to the object's graphic (its z replaced by height when
    // useHeight), drawn over everything; nothing when the object has no graphic. The graphic is
    // looked up by id on every call, so a caller on the render thread never holds one.
    void DrawScreenToObjectLine(NiCamera* camera, std::int32_t x, std::int32_t y, std::uint32_t objectId,
                                bool useHeight, float height);

    // ---- Batch groups and scene helpers (GraphicSystemBatchGroups.cpp, ...DepthFit.cpp) -----
    // Files the graphic into the batch of its graphic-data entry (opened at the end of the list
    // when there is none); true also for a graphic in a temporary copy (it does not join) and for
    // one already in its batch.
    bool AddToBatch(GraphicObject& graphic);
    // Takes the graphic out of its batch; a batch left empty is destroyed. Nothing for a graphic
    // in no batch.
    void RemoveFromBatch(GraphicObject& graphic);
    // "\n", each batch's statistics line, "\n".
    void DumpBatches(std::wstring& text) const;
    // Fits the camera's near and far planes to the objects drawn in the current pass; an
    // orthographic camera with objects closer than 1 moves back. Nothing changes when no object
    // of the pass is visible.
    void FitCameraDepthRange(NiCamera& camera);
    // ---- end of picking, batch groups and scene helpers -----------------------------------

private:
    // Steps of GetFrontObject.
    std::uint32_t ColourPick(NiCamera& camera, NiPoint3& out, std::int32_t x, std::int32_t y, bool refresh);
    NiAVObject* RayPick(NiCamera& camera, std::int32_t x, std::int32_t y);
    bool PickableIn(const GameObject& object) const;
    void DrawPickGround(NiCamera& camera, bool refresh);
    std::uint32_t ResolvePickedObject(NiAVObject* hit) const;
    // The sphere lies inside the camera's four side planes (near and far are not asked).
    static bool InsideSidePlanes(const NiCamera& camera, const NiPoint3& centre, float radius);

private:
    void ReadGraphicSettings();
    void ReadBillboardSettings();
    void StartShadowAndDepthMaps();

    std::unique_ptr<GraphicEnvironment> m_environment;

    // Registered graphics (GraphicSystemObjects.cpp, ...ObjectMaking.cpp, ...ObjectQueries.cpp).
    void CreateGraphicOf(const GameObjectPtr& object);
    GraphicObject* CreateGraphic(const GameObjectPtr& object);
    GraphicObjectPtr MakeGraphicObject(const GameObjectPtr& object);
    GraphicObjectPtr TakeFromPool(GraphicDataKind kind, const std::wstring& folder, const std::wstring& name);
    void ApplyCreationFlags(GraphicObject& graphic, GameObject& source);
    void ApplyCreationPlacement(GraphicObject& graphic, GameObject& source);
    void ApplyCreationIndications(GraphicObject& graphic, GameObject& source);
    // The game time of the AI clock (the last scene update's time while no clock is hooked in).
    float GameTime() const;
    // The registered graphic the object hangs at a node of (PARENTNODENAME and PARENTID); null
    // when it hangs at none.
    GraphicObject* HangingParentGraphic(GameObject& object) const;
    void DestroyGraphic(std::uint32_t id);
    void ReleaseGraphic(GraphicObjectPtr& graphic);
    void RemoveLimbTextureLayers(RegisteredGraphic& entry);
    void SetTerrainObject(std::uint32_t id);
    void AttachFocusEffects(NiNode* terrainRoot);

    // The ids of addQueue and removeQueue, for the membership tests of every add and removal.
    std::unordered_set<std::uint32_t> m_addQueued;
    std::unordered_set<std::uint32_t> m_removeQueued;
    // The shadow-map shaders found missing since the shaders were last set up (each named once).
    std::set<std::int32_t> m_missingShadowForms;
    // Shader constants and drawing (GraphicSystemShaderConstants*.cpp, GraphicSystemRender*.cpp).
    void SetPassConstants(NiCamera* camera);
    void SetObjectConstants(GraphicObject& graphic);
    void SelectFurDetail(GraphicObject& graphic, std::int32_t current);
    void LimitFurPasses(GraphicObject& graphic, std::int32_t current);
    void DrawOpaqueGraphics(NiCamera* camera, bool geometryOnly);
    // Gives the graphic its shadow-map shader for the shadow and depth passes; false (the graphic
    // is left out of the pass) when the shader library lacks that form, which is then named once.
    bool SelectShadowForm(GraphicObject& graphic);
    void DrawTransparentGraphics(NiCamera* camera);
    void DrawTerrainObject(NiCamera* camera, bool geometryOnly);
    void DrawGraphic(NiCamera* camera, GraphicObject& graphic, std::int32_t geometryPass);
    // The icon list's developer visuals (developer view) and the debug node (reduced scene).
    void DrawDeveloperVisuals(NiCamera* camera);
    // The plant system's object renderer, when the grass has one.
    void DrawPlants(NiCamera* camera, bool withShadowMap);
    // The weather system's fog and effects, when it exists.
    static void SetWeatherEffects(bool on);
    // Direct3D render state 14 through the renderer's state cache; nothing for another renderer.
    static void SetDepthWrites(NiRenderer& renderer, bool on);
    // The water's share of Render (GraphicSystemWaterDraw.cpp): the depth map bound as render
    // target 1 beside the scene while allowed and needed in the normal pass (true when bound),
    // the refraction copy handed to the record, the water's depth in the depth pass and the
    // water surface with its textures and constants.
    bool BeginDepthTarget(NiRenderer* renderer);
    void EndDepthTarget(NiRenderer* renderer, bool bound);
    void CopyRefraction(NiRenderer* renderer, SceneTextureRecord* record);
    void DrawWaterDepth(NiCamera* camera, SceneTextureRecord* record);
    void DrawWaterSurface(NiCamera* camera, SceneTextureRecord* record);
    bool PrepareWaterSurface(NiCamera* camera, const SceneTextureRecord& record);
    float m_savedFogAmount = 0.0f;
    NiColorA m_savedFogColour{0.0f, 0.0f, 0.0f, 1.0f};
    bool m_normalMapNoticeWritten = false;
    bool m_wireframeOn = false;
};

// The graphic system lives on its private heap, so it is destroyed through its own deleting
// destructor rather than the registry's free.
template <> inline void SingletonDestroyer<GraphicSystemImpl>::Destroy(GraphicSystemImpl* object)
{
    delete object;
}

// Creates the graphic system on the first call; a failed allocation throws "bad allocation".
GraphicSystemImpl* GRAPHICSYSTEM();
