#pragma once
// The graphic object of an actor entry (KFM, STM): animals, visitors, staff. It owns its own
// clone of the entry's actor (an actor manager over a cloned scene), keeps the cast's geometry
// and its named variant nodes, chooses each geometry's shader and textures (fur, normal maps,
// dynamic textures), drives its animation itself (main sequence with fallbacks, weighted extra
// sequences, the actor manager's event callbacks), switches the skeleton's bone level by camera
// distance, bends named bone chains after each animation update and shows variant attachments
// whose geometry follows the bone level.
//
// Naming rules of the cast: a geometry whose parent or own name is "hd", or whose parent name is
// "lod" or "lod" followed by a digit or ':', is cast geometry; a geometry under a node whose name
// begins with the object's name and '_' belongs to a variant node, a "_lod" + digit ending naming
// a copy of the variant for another bone level.
#include "base/graphic/objects/GraphicObject.h"
#include "engine/animation/NiActorManager.h"

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class NiMultiTargetTransformController;
class NiRangeLODData;

class GraphicObjectKFM : public GraphicObject, public NiActorManager::CallbackObject
{
public:
    // Sequences preloaded at load (when the graphic data does not preload every animation), and
    // never loaded on demand.
    static constexpr std::int32_t kPreloadedSequences[10] = {110, 114, 121, 111, 112, 440, 441, 442, 443, 444};
    static constexpr const char* kFootDownKeys[4] = {"leftforedown", "rightforedown", "lefthinddown", "righthinddown"};
    static constexpr float kExtraEaseTime = 0.25f;
    static constexpr int kExtraPriority = 2;
    // A bend triple counts only when a component exceeds this in absolute value.
    static constexpr float kBendThreshold = 0.01f;
    static constexpr std::int32_t kAnimationCodeCount = 700;
    static constexpr int kMaxFallbacks = 3;
    // The text of a node's "UserPropBuffer" that assigns it to bone levels.
    static constexpr const char* kBoneLevelTag = "NiBoneLOD#Skin";

    struct BoneBend
    {
        std::string name;
        NiPoint3 angles{0.0f, 0.0f, 0.0f};
        bool matched = false;
    };

    GraphicObjectKFM(const std::wstring& folder, const std::wstring& name);
    ~GraphicObjectKFM() override;

    // ---- Graphic-object operations (GraphicObjectKFM.cpp, ...Load.cpp, ...Variants.cpp) ----
    // Deletes the bone-level node made at load and stops the extra sequences, then the base.
    void Unload() override;
    void Update(float time, NiCamera* camera, bool onlyWhenLodChanges) override;
    std::int32_t GetBoneLevel() const override;
    std::int32_t GetBoneLevelCount() const override;
    // Shows the variant node(s) of the name under the attachment id, hiding the numbered parts;
    // false without an id or such a variant.
    bool AttachVariant(std::int32_t attachmentId, const std::wstring& variantName, const std::wstring& textureName,
                       const std::wstring& textureFolder, const std::vector<std::int32_t>& hiddenNumbers) override;
    bool DetachVariant(std::int32_t attachmentId) override;
    // False (the object stays unloaded) without an entry, its actor manager or the actor's scene
    // root.
    bool LoadFromEntry(GraphicDataEntry* entry, const std::wstring& normalMapName) override;
    // Puts the fur, normal-map and dynamic textures of the object on the node's tree (the root's
    // without a node) and answers the shader they call for.
    std::int32_t DetermineShader(const std::wstring& objectName, const std::wstring& objectFolder,
                                 const std::wstring& normalMapName, NiAVObject* node) override;
    // The head geometry of a bone level: "HD" (else "hd") for levels 0 and 1, "LOD" (else "lod")
    // for 2 and 3, otherwise or when missing the first triangle geometry of the tree.
    NiAVObject* GetRoot(std::int32_t level) const override;
    NiActorManager* GetActorManager() const override { return actorManager; }
    // Cast geometry into geometries, variant nodes into variantNodes (hidden).
    void CollectGeometry() override;
    std::uint32_t GetMemoryUsage() const override;

    // ---- Actor-manager events (GraphicObjectKFMAnimation.cpp) ----
    void SequenceActivated(NiActorManager* manager, NiActorManager::SequenceID id, float currentTime,
                           float eventTime) override;
    void SequenceDeactivated(NiActorManager* manager, NiActorManager::SequenceID id, float currentTime,
                             float eventTime) override;
    void TextKeyReached(NiActorManager* manager, NiActorManager::SequenceID id, const char* textKey, float currentTime,
                        float eventTime) override;
    void EndOfSequence(NiActorManager* manager, NiActorManager::SequenceID id, float currentTime,
                       float eventTime) override;

    // ---- Animation (GraphicObjectKFMAnimation.cpp) ----
    // Makes the id (or, when the actor lacks it, up to three fallbacks of it, else the manager's
    // target) the main sequence; with restart the manager starts over first.
    void RequestSequence(std::int32_t id, bool restart);
    // Plays exactly these extra sequences with these weights (1 where the weights run out); an
    // empty list stops them all.
    void SetExtraSequences(const std::vector<std::int32_t>& ids, const std::vector<float>& weights);
    void StopExtraSequences();
    // False when the id is not a playing extra sequence; the weight is kept at 0 or above.
    bool SetExtraSequenceWeight(std::int32_t id, float weight);
    // Puts the other actor's current sequence in phase with this one's; false unless both have
    // actors playing the same main sequence.
    bool SyncSequenceTime(GraphicObjectKFM& other);
    // Each target of the transform controller gets the value listed for its name, 1 otherwise.
    void SetTargetFactors(const std::vector<std::string>& names, const std::vector<float>& values);

    // ---- Rules shared with tests and tools ----
    // Whether a geometry with these (lower-cased) parent and own names is cast geometry.
    static bool IsCastGeometryName(const std::string& parentName, const std::string& ownName);
    // The variantNodes key of a variant node's (lower-cased) name: without a "_lod" + digit
    // ending and what follows it.
    static std::string VariantKey(const std::string& nodeName);
    // The bone levels a "UserPropBuffer" text names (in text order, duplicates kept); only
    // levels below levelCount are answered.
    static std::vector<std::int32_t> ParseBoneLevels(const char* text, std::int32_t levelCount);
    // Bone-level ranges over the object's distances (near, far, maximum) for every range of the
    // data.
    static void SetBoneLevelRanges(NiRangeLODData& data, float nearDistance, float farDistance, float maxDistance);
    // Never loaded on demand: the preloaded ones, 404 and 450 to 489.
    static bool IsNeverLoaded(std::int32_t id);

    // ---- Fields ----
    NiActorManagerPtr actorManager;
    std::int32_t currentSequence = 0;
    NiPointer<NiMultiTargetTransformController> transformController;
    bool targetFactorsPending = false;
    std::vector<std::string> bendBonesA;
    std::vector<std::string> bendBonesB;
    std::vector<BoneBend> boneBends;
    std::set<std::int32_t> playingExtras;
    std::set<std::int32_t> finishedSequences;
    std::unordered_map<std::string, std::vector<NiAVObjectPtr>> variantNodes;

private:
    // ---- Animation helpers ----
    // Whether the manager holds the sequence, loading it when loading on demand is allowed.
    bool FetchSequence(std::int32_t id);
    // Takes the id out of finishedSequences and listens for its activation, and does the same
    // for the intermediate sequences of a chain transition to it when withChains is set.
    void RegisterCallbacks(std::int32_t id, bool withChains);
    // Removes a playing extra sequence: stopped with the ease-out, marked finished.
    void StopExtra(std::int32_t id);
    void DiscardFinishedSequences();

    // ---- Update helpers (GraphicObjectKFMUpdate.cpp) ----
    void ApplyTransform();
    // The bone level the camera asks for; true when it changed the controller's level.
    bool ChooseBoneLevel(NiCamera* camera);
    void RebuildBoneBends();
    void ApplyBoneBends();
    // The walk of ApplyBoneBends; true when the subtree held a matched node.
    bool BendSubtree(NiAVObject* object, bool belowMatched, std::size_t& unmatched);
    void ShowVariantsForBoneLevel();

    // ---- Variant helpers (GraphicObjectKFMVariants.cpp) ----
    // The shader of the node's child geometries (DetermineShader of each); the first result, 0
    // when the node has none.
    std::int32_t DetermineChildShaders(NiAVObject* node, const std::wstring& textureName,
                                       const std::wstring& textureFolder);

    void ReleaseActor();

    // The bone-level node made at load (lodNodes holds it too) and its range data.
    NiPointer<NiLODNode> m_boneLevelNode;
    // Whether the graphic data preloads every sequence (read at load).
    bool m_allPreloaded = true;
};

using GraphicObjectKFMPtr = NiPointer<GraphicObjectKFM>;
