#pragma once
// The graphic of one shown game object: the scene subtree loaded from the object's graphic-data
// entry and everything that makes it look like this one object (per-object textures, tint
// colours, attachments and the parts they hide, its shader, the distance-dependent animation
// rate, its render key). The graphic system creates one per shown game object, loads it, writes
// its transform, distances and shader values, and drives it every frame. Setters record a change
// and set a dirty bit that the next Update applies. The variant is chosen by the entry's kind:
// images (GraphicObjectImage), scene files and actor files.
//
// No lock: the graphic system keeps two threads from working on one object at once.
#include "base/graphic/objects/GraphicObjectAttachment.h"
#include "base/graphic/objects/GraphicObjectPtr.h"
#include "base/graphic/objects/GraphicObjectTextureSlots.h"
#include "base/graphic/objects/GraphicSystemSyncValues.h"
#include "base/graphic/objects/RenderKey.h"
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/textures/NiTexture.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CShaderSystem;
class ColorPicker;
class GraphicDataEntry;
class NiActorManager;
class NiCamera;
class NiGeometry;
class NiLODNode;
class NiProperty;
class NiRenderer;

class GraphicObject : public NiRefObject
{
public:
    // updateFlags: what the next Update works off.
    enum UpdateFlag : std::uint32_t
    {
        kUpdateTransform = 0x1,
        kUpdateDeformation = 0x2 | 0x4 | 0x8,
        kUpdateTime = 0x10,
        kUpdateCycle = 0x20,
        kUpdateLodRanges = 0x40,
        kUpdateTilt = 0x80,
        kUpdateSlot0 = 0x1000,
        kUpdateSlot1 = 0x2000,
        kUpdateSlot2 = 0x4000,
        kUpdateEffectStates = 0x10000,
        kUpdatePropertyStates = 0x20000,
        kUpdateSlot3 = 0x40000,
        kUpdateRestartSequence = 0x200000
    };
    // objectFlags: settings and state.
    enum ObjectFlag : std::uint32_t
    {
        kObjectLoaded = 0x1,
        kObjectPrepareGeometry = 0x4,
        kObjectStreamCopy = 0x8,
        kObjectNormalMapping = 0x40,
        kObjectFur = 0x80,
        kObjectWireframe = 0x2000,
        kObjectOutline = 0x4000,
        kObjectBoundVisuals = 0x8000,
        kObjectCollisionVisual = 0x10000,
        kObjectAxes = 0x20000,
        kObjectDistanceCulling = 0x40000,
        kObjectBoneLevelVariants = 0x80000,
        kObjectRunControllers = 0x100000,
        kObjectLoopAnimations = 0x200000,
        kObjectTiltByPosition = 0x400000,
        kObjectSlopeDeformation = 0x800000,
        kObjectHasParticles = 0x1000000,
        kObjectSystemDefault = 0x2000000,
        kObjectNormalMapShader = 0x20000000,
        kObjectPlainCast = 0x40000000,
        kObjectSplineDeformation = 0x80000000u
    };
    // graphicFlags: what the game object's variables made of the graphic when it was registered.
    enum GraphicFlag : std::uint32_t
    {
        kGraphicShadowCaster = 0x1,
        kGraphicCopy = 0x2,
        kGraphicPrepacked = 0x4,
        kGraphicPlay = 0x8,
        kGraphicJamb = 0x10,
        kGraphicFence = 0x20,
        kGraphicFlightPath = 0x40,
        kGraphicNoLodMesh = 0x80,
        kGraphicHasBillboard = 0x100,
        kGraphicBatched = 0x200
    };
    // secondFlags.
    static constexpr std::uint32_t kSecondBatchable = 0x1;
    static constexpr std::uint32_t kSlotUpdateFlags[GraphicObjectTextureSlots::kSlotCount] = {
        kUpdateSlot0, kUpdateSlot1, kUpdateSlot2, kUpdateSlot3};

    GraphicObject(const std::wstring& folder, const std::wstring& name);
    // Runs the base Unload; a variant that overrides Unload calls its own in its destructor.
    ~GraphicObject() override;

    // Every graphic object has a slot record before it (GraphicObjectSlot.h): a plain new makes
    // an empty one, a pool builds the object in a slot of its own with the placement form, and
    // the delete of the last holder gives the memory back to whichever it came from.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t, void* slot) noexcept { return slot; }
    static void operator delete(void* object) noexcept;
    static void operator delete(void*, void*) noexcept {}

    // Loads the entry's scene (a missing entry becomes the placeholder picture "warning" of the
    // root folder); false when the object is loaded already or the variant cannot build it.
    bool Load(const std::wstring& normalMapName);
    virtual void Unload();
    bool IsLoaded() const { return (objectFlags & kObjectLoaded) != 0; }

    // The base step: accepts the animation time as the camera distance allows, applies changed
    // texture slots and attachment textures. Variants run it first, then their own work.
    virtual void Update(float time, NiCamera* camera, bool onlyWhenLodChanges);
    virtual void Cull(NiCamera* camera);
    virtual bool IsBeyondFarDistance() const;
    // Morph animation on demand; only scene objects with morph controllers have it.
    virtual bool StartMorphAnimation() { return false; }
    virtual bool StopMorphAnimation() { return false; }
    virtual std::int32_t GetBoneLevel() const { return 0; }
    virtual std::int32_t GetBoneLevelCount() const { return 0; }
    virtual bool AttachVariant(std::int32_t /*attachmentId*/, const std::wstring& /*variantName*/,
                               const std::wstring& /*textureName*/, const std::wstring& /*textureFolder*/,
                               const std::vector<std::int32_t>& /*hiddenNumbers*/)
    {
        return false;
    }
    virtual bool DetachVariant(std::int32_t /*attachmentId*/) { return false; }
    // Builds root from the entry (null when the entry was missing).
    virtual bool LoadFromEntry(GraphicDataEntry* entry, const std::wstring& normalMapName) = 0;
    virtual bool AfterLoad(GraphicDataEntry* /*entry*/) { return true; }
    virtual std::int32_t DetermineShader(const std::wstring& name, const std::wstring& folder,
                                         const std::wstring& normalMapName, NiAVObject* node);
    // The object's scene for a bone level; the actor variant answers the level's head geometry.
    virtual NiAVObject* GetRoot(std::int32_t level) const;
    virtual NiActorManager* GetActorManager() const { return nullptr; }
    // Appends the visible geometry of root to geometries (callers empty it first).
    virtual void CollectGeometry();
    virtual std::uint32_t GetMemoryUsage() const;

    // Culls geometry for a draw pass: 0 all but hidden parts, 1 opaque, 2 blended, 3 none.
    void SelectGeometryPass(std::int32_t pass);
    bool WasAlphaBlended(const NiGeometry* geometry) const;
    void RecordAlphaStates();

    // Placement values of linked segments; a change (NaN always counts as one) sets
    // kUpdateTransform.
    void SetFrontTranslation(const NiPoint3& point);
    void SetBackTranslation(const NiPoint3& point);

    // Render key (RenderKey.h): fills the parts asked for (RenderKeyPart) and hashes again when
    // any of textures, colours or snow was asked for. Nothing for a null object.
    static void BuildRenderKey(GraphicObject* object, std::uint32_t parts);
    static void FillKeyTextures(RenderKey& key, const GraphicObject& object, bool withEntryNumber);
    static void FillKeyColours(const GraphicObject& object, RenderKey& out);
    static void FillKeySnowStages(const GraphicObject& object, RenderKey& out);

    // ---- Textures (GraphicObjectTextures.cpp) ----
    // Slot 0 base texture, 1 normal map, 2 fur map, 3 dynamic texture; applied in the next Update,
    // which then releases the texture chosen before. attachmentId 0 is the object itself. Slots
    // outside 0 to 3 are refused with a debug line.
    void SetTexture(std::int32_t slot, const std::wstring& textureName, const std::wstring& textureFolder,
                    std::int32_t attachmentId, bool isDefault, std::int32_t number);
    // A graphic-data texture; a first load is recorded in extraResources.
    NiTexture* GetTexture(const std::wstring& textureName, const std::wstring& textureFolder);
    void ReleaseTexture(const std::wstring& textureName, const std::wstring& textureFolder);
    void ApplyTextureSlot(std::int32_t slot, GraphicObjectTextureSlots& slots, NiAVObject* node);
    NiTexturePtr GetBaseTexture(NiAVObject* node);
    // Puts the "_dyn", "_n" and "_h" companions of the base textures (and the given normal map)
    // into the shader maps and answers the shader they call for.
    std::int32_t ApplyTextureVariants(const std::wstring& normalMapName, const std::wstring& textureFolder);
    void ApplyTextureToGeometry(NiTexture* texture, bool asShaderMap, std::uint32_t shaderMapId,
                                std::uint32_t mapIndex);
    bool AddTextureReplacement(std::uint32_t key, const std::wstring& textureName, const std::wstring& textureFolder,
                               std::int32_t slot, std::int32_t shaderMapId, NiGeometry* geometry);
    bool RemoveTextureReplacement(std::uint32_t key, NiGeometry* geometry);
    bool HasTextureReplacement(std::uint32_t key) const;
    // The first key (in key order) the list lacks; 0 when it lists every one.
    std::uint32_t FindReplacementNotIn(const std::vector<std::uint32_t>& keys) const;
    // Tint colours 0 to 3 of the texture sets, 4 of the fur.
    void SetColour(std::int32_t index, const NiColorA& colour);
    // The ground surface texture objects blend in (shader map 6); null when none is loaded.
    static NiTexture* GetGroundTexture();
    // Placeholder 1 into shader maps 2 and 3 below the node, with the flag placeholder 4 into 0.
    static void SetDefaultShaderMaps(NiAVObject* node, bool withNormalMap);

    // ---- Attachments (GraphicObjectAttachments.cpp) ----
    // Hangs the settings' source node of the (name, folder) scene into the object and hides the
    // listed parts ("name:number" geometry) while it stays.
    bool Attach(const std::wstring& normalMapName, const std::wstring& attachmentName,
                const std::wstring& attachmentFolder, std::int32_t attachmentId, const GraphicAttachSettings& settings,
                const std::vector<std::int32_t>& hiddenNumbers);
    bool Detach(std::int32_t attachmentId);
    // The first id (in the map's order) the list lacks; 0 when it lists every one.
    std::int32_t FindAttachmentNotIn(const std::vector<std::int32_t>& ids) const;
    // Hangs the clone's source node (with its subtree) under the object's node named like its
    // parent and rebinds its skins to the object's skeleton; `attached` receives the node once it
    // hangs in the object (also when a skin could not be rebound).
    bool BindAttachment(NiNode* clone, const GraphicAttachSettings& settings, NiAVObjectPtr* attached = nullptr);
    bool AttachNode(const std::string& parentName, NiAVObject* child);
    void RebuildHiddenParts();
    // Rebinds the skin's bones and root parent to the same-named objects under the skeleton root.
    static bool RebindSkin(NiGeometry* geometry, NiAVObject* skeletonRoot);
    // Attaches the shaders of a column of the shader-variant table (0 plain ... 6 underwater).
    void SelectShaderVariant(CShaderSystem* shaderSystem, std::int32_t column, bool furOnly);
    // Failed attachment loads of the process (the console hears of every hundredth).
    static std::uint32_t GetAttachFailureCount();

    // Scene helpers shared by the variants.
    static bool ContainsParticleSystem(const NiAVObject* object);
    // Every geometry below the object that is neither a particle system nor app-culled; app-culled
    // nodes are walked, geometry is not descended.
    static void CollectVisibleGeometry(NiAVObject* object, std::vector<NiGeometry*>& out);
    // The visible geometry of the entry's shared, undeformed scene; false when the entry is gone
    // or has no scene.
    bool GetSharedGeometry(std::vector<NiGeometry*>& out) const;

    // ---- Visuals, picking and preparation (GraphicObjectVisuals.cpp, GraphicObjectPick.cpp) ----
    // Each switch changes nothing when it is already in the asked state. The wireframe property hangs at root; the
    // others are scene objects of their own, placed by UpdateVisualTransforms and drawn by CullVisuals.
    void SetWireframe(bool on);
    // A yellow box of halfExtents and a green sphere around it.
    void CreateBoundVisuals();
    void ReleaseBoundVisuals();
    // Red x, green y and cyan z arrows with their letters.
    void SetAxesVisible(bool on);
    // Gives back the collision shape and, when on, makes a new outline visual (128 line vertices
    // at the origin, refilled every frame); the caller sets the new shape.
    void SetCollisionVisible(bool on);
    // The collision shape's outline (through the graphics' hooks) into the outline visual.
    void UpdateCollisionVisual();
    // The outline visual's 128 vertices from an outline of points: one segment fewer than the
    // points up to 65 of them, 62 segments of the first 63 points beyond; segments alternately
    // white and red; the vertices left over repeat the last one. Nothing for fewer than 2 points.
    static void FillCollisionLines(NiPoint3* positions, NiColorA* colours, const std::vector<NiPoint3>& outline);
    static constexpr std::uint16_t kCollisionLineVertices = 128;
    void UpdateVisualTransforms(float time);
    // Axes, collision outline (updated first), outline fan, box, sphere, each when its switch is on.
    void CullVisuals(NiCamera& camera);
    // Draws the graphic for the colour pick: each geometry tagged "ID" (on itself or its parent)
    // in a colour of the picker's, every other one in the default colour; without a picker in
    // black, writing no "PickColor". The graphic is left on its plain shader form.
    virtual void RenderPick(CShaderSystem* shaderSystem, NiRenderer* renderer, ColorPicker* picker,
                            const NiColorA& defaultColour);
    static void RenderPickTree(NiRenderer* renderer, NiAVObject* node, ColorPicker* picker,
                               const NiColorA& defaultColour);
    // The plain shaders; false when the shader system has no "Shadow" shader.
    bool PrepareShaders(CShaderSystem* shaderSystem);
    // The scene and every attachment prepared for the renderer; false when one failed.
    bool PrepareGeometry();
    void DetachAttachmentNodes();
    void ReattachAttachmentNodes();
    // The texture into shader map 5 of every geometry; false, nothing changed, without geometry.
    bool SetSharedShaderTexture(NiTexture* texture);

    // ---- Fields (the graphic system reads and writes them directly) ----
    std::uint32_t updateFlags = kUpdateRestartSequence;
    std::int32_t systemListState = 1;
    std::uint32_t renderKeyHash = 0;
    RenderKey renderKey;
    std::wstring folder;
    std::wstring name;
    std::int32_t entryKind = 0;
    std::int32_t graphicDataNumber = -1;
    NiNodePtr root;
    NiAVObjectPtr actorRoot;
    std::int32_t objectId = 0;
    std::uint32_t objectFlags = kObjectSystemDefault;
    // 2: some geometry has vertex colours; 0x20: slope deformation applied.
    std::uint32_t contentFlags = 0;
    std::int32_t naturalFur = 0;
    float cameraDistance = 0.0f;
    float systemShaderValue = 0.0f;
    NiPointer<NiRefObject> systemSceneReference;
    std::uint8_t systemByte = 8;
    float scale = 1.0f;
    NiPoint3 translation{0.0f, 0.0f, 0.0f};
    NiPoint3 secondaryAngles{0.0f, 0.0f, 0.0f};
    NiPoint3 angles{0.0f, 0.0f, 0.0f};
    NiPoint3 bendAnglesB{0.0f, 0.0f, 0.0f};
    NiPoint3 bendAnglesA{0.0f, 0.0f, 0.0f};
    Matrix3x3 rotation;
    NiPoint3 halfExtents{0.0f, 0.0f, 0.0f};
    // The segment ends of linked objects (SetFrontTranslation, SetBackTranslation).
    NiPoint3 frontTranslation{0.0f, 0.0f, 0.0f};
    NiPoint3 backTranslation{0.0f, 0.0f, 0.0f};
    NiPointer<NiProperty> wireframeProperty;
    NiAVObjectPtr overheadNode;
    NiAVObjectPtr boxVisual;
    NiAVObjectPtr sphereVisual;
    NiAVObjectPtr collisionVisual;
    NiAVObjectPtr axesVisual;
    // The collision record whose outline the collision visual shows (the collision system's).
    const void* collisionShape = nullptr;
    std::vector<NiLODNode*> lodNodes;
    std::int32_t lodLevel = -1;
    std::uint32_t lodLevelCount = 0;
    float systemDistance = -1000000000.0f;
    float lodNearDistance = 1000.0f;
    float farDistance = 100000.0f;
    float lodMaxDistance = 1000000000.0f;
    float systemLodValue = 0.0f;
    std::uint16_t systemShort = 0;
    float lastTime = 0.0f;
    float timeScale = 1.0f;
    std::array<std::uint32_t, 3> textureRows{};
    float stateLevel = 0.0f;
    std::array<float, 2> shaderParameters{0.0f, 0.5f};
    std::array<float, 2> snowFactors{0.0f, 0.0f};
    float shaderScale = 1.0f;
    float furShellDistance = 0.2f;
    float furBrightness = 0.0f;
    float furMinDistance = 100.0f;
    float furMaxDistance = 1000000000.0f;
    std::string systemText;
    std::int32_t systemNumber = 0;
    std::vector<std::uint32_t> systemValues;
    NiTexture* sharedShaderTexture = nullptr;
    std::int32_t shader = 0;
    std::int32_t attachedShader = 0;
    bool hasAlphaBlending = false;
    std::vector<std::pair<NiGeometry*, bool>> geometryAlpha;
    GraphicObjectTextureSlots textureSlots;
    std::vector<std::pair<std::wstring, std::wstring>> extraResources;
    std::map<std::uint32_t, GraphicObjectTextureReplacement> textureReplacements;
    std::array<std::int32_t, 10> systemSlots{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::map<std::int32_t, GraphicObjectHiddenPart> hiddenParts;
    std::unordered_map<std::int32_t, Attachment> attachments;
    bool attachmentTexturesDirty = false;
    std::array<NiColorA, 5> colours{};
    float systemFactor = 1.0f;
    std::vector<NiGeometry*> geometries;
    bool neverCulled = true;

    // ---- Scene update (GraphicSystemScene*.cpp) ----
    // Low four bits: the RenderPass bits that drew the graphic this frame; high four bits: last
    // frame's (the frame start moves them up).
    std::uint8_t passBits = 0;
    // INVISIBLE, or CAMERABASEDHIDEDISTANCE below the camera's height over the ground.
    bool hidden = false;
    // Visible in this frame's normal pass.
    bool seenInNormalPass = false;
    // Drawn on its own while batched when its object is in focus.
    bool alwaysDrawn = false;
    // The collection walk (one per UpdateScene) that met the graphic last; 0 never. A graphic met
    // twice in one walk hangs in a cycle of damaged parent and child lists.
    std::uint32_t collectWalk = 0;

    // Set by the graphic system when it registers the graphic (GraphicFlag, kSecondBatchable).
    std::uint32_t graphicFlags = 0;
    std::uint32_t secondFlags = 0;
    // The object's own distance value and the distance up to which it casts shadows.
    float ownDistance = 0.0f;
    float shadowDistance = 0.0f;
    std::uint16_t layerCount = 0;
    // Indications registered for the object (0: none).
    std::uint32_t missionIndicationId = 0;
    std::uint32_t nameIndicationId = 0;
    // The object whose graphic this one follows while attached to it (0: none).
    std::uint32_t parentObjectId = 0;

    // ---- Values copied from the game object by the graphic system's synchronisation ----
    GraphicSyncValues sync;

private:
    void AcceptTime(float time);
    void PutTextureOnTarget(NiAVObject* node, NiTexture* texture, bool asShaderMap, std::uint32_t mapIndex);
    // The table's shader of the number onto every geometry below the node but particle systems.
    static void AttachShaderToSubtree(NiAVObject* node, std::int32_t shaderNumber);
    void PrepareGeometryForRenderer(bool mayChange);
    // Takes the attachment's node off, gives back its hidden parts and its resource.
    void ReleaseAttachment(Attachment& attachment);
    void ReleaseOwnResource();

    // Whether Load counted a use of the object's own entry.
    bool m_resourceHeld = false;
};

// The outline fan that floats over an object: a translucent white flat fan from the origin over
// the outline's (x, y) points, replacing the node in out. Nothing for an empty outline.
void BuildOutlineFan(NiAVObjectPtr& out, const std::vector<std::pair<float, float>>& outline);
