// Loading an actor graphic: the actor's clone, its preloaded sequences, the cast geometry and
// variant nodes by the cast's naming rules, the bone-level node, the shaders and textures of the
// geometry, and the foot-down events of the walking animations.
#include "base/GameObject/AnimCodes.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/data/GraphicDataEntry.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/graphic/objects/GraphicObjectKFM.h"
#include "base/graphic/shaders/SceneGraphVisitors.h"
#include "base/graphic/utilities/SceneHelpers.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "engine/animation/NiBoneLODController.h"
#include "engine/animation/NiMultiTargetTransformController.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/geometry/NiGeometryData.h"
#include "engine/main/scene/NiLODNode.h"
#include "engine/main/scene/NiRangeLODData.h"
#include "engine/main/textures/NiSourceTexture.h"

#include <algorithm>

namespace
{
// Shader maps the actor's textures go into.
constexpr std::uint32_t kNormalOrDirectionMap = 0;
constexpr std::uint32_t kFurMap = 1;
constexpr std::uint8_t kKeepAllArrays = 63;

// The geometry of the step that checks the normal, binormal and tangent sets: the first one that
// is neither hidden nor a particle system.
NiGeometry* FirstShownGeometry(const std::vector<NiGeometry*>& geometries)
{
    for (NiGeometry* geometry : geometries)
    {
        if (geometry && !geometry->GetAppCulled() && !IsParticleSystem(geometry))
        {
            return geometry;
        }
    }
    // Null when everything is hidden or a particle system; the load then treats the normal sets as
    // missing.
    return nullptr;
}
} // namespace

bool GraphicObjectKFM::LoadFromEntry(GraphicDataEntry* entry, const std::wstring& normalMapName)
{
    if (!entry || !entry->actorManager)
    {
        return false;
    }
    // Loading again replaces the earlier clone, whose callback pointer to this object has to be
    // detached first.
    ReleaseActor();
    actorManager = entry->actorManager->CloneActor();
    if (!actorManager)
    {
        return false;
    }
    // Must be read before RequestSequence, because FetchSequence uses it to decide whether a
    // missing sequence may be read from file.
    m_allPreloaded = GRAPHICDATA()->GetPreloadAnimations();
    currentSequence = 0;
    RequestSequence(0, false);
    if (!m_allPreloaded)
    {
        // Read directly from the manager, since FetchSequence refuses to load these very ids. They
        // have to be brought in here, as no later request will do it.
        for (std::int32_t id : kPreloadedSequences)
        {
            actorManager->ReadSequenceFiles(static_cast<NiActorManager::SequenceID>(id), true, nullptr);
        }
    }

    root = NiDynamicCast<NiNode>(actorManager->GetNIFRoot());
    // A scene whose root is not a node cannot be used. The clone is released again, so a failed
    // load leaves no actor manager behind.
    if (!root)
    {
        ReleaseActor();
        return false;
    }
    // CollectGeometry appends to the list, so entries of an earlier load have to go first.
    geometries.clear();
    CollectGeometry();

    // The two lists differ: the consistency setting goes to the whole tree, variant geometry
    // included, while the keep flags go only to the cast geometry collected above.
    std::vector<NiGeometry*> everything;
    CollectGeometryBelow(root, everything, false);
    for (NiGeometry* geometry : everything)
    {
        if (NiGeometryData* data = geometry->GetModelData())
        {
            data->SetConsistency(NiGeometryData::CONSISTENCY_FIXED);
        }
    }
    for (NiGeometry* geometry : geometries)
    {
        if (NiGeometryData* data = geometry->GetModelData())
        {
            data->SetKeepFlags(kKeepAllArrays);
        }
    }

    if (!entry->rootNodeName.empty())
    {
        actorRoot = root->FindObjectByName(entry->rootNodeName.c_str());
    }
    // The locals only receive the call's answers and are not read afterwards; the call is made for
    // the update flags it sets on the tree.
    bool selective = false;
    bool rigid = true;
    root->ComputeUpdateFlags(selective, false, rigid);

    if (NiBoneLODController* boneLevels = actorManager->GetBoneLODController())
    {
        NiPointer<NiRangeLODData> ranges = new NiRangeLODData;
        // This node is not attached to the scene here. It goes into lodNodes beside the object's
        // other LOD nodes, and m_boneLevelNode remembers which one Unload has to take out.
        m_boneLevelNode = new NiLODNode;
        m_boneLevelNode->SetLODData(ranges);
        m_boneLevelNode->SetSelectionEnabled(true);
        lodNodes.push_back(m_boneLevelNode);
        // The count has to be set before SetBoneLevelRanges, which fills every range the data has;
        // each bone level gets one range.
        ranges->SetRangeCount(boneLevels->GetNumLODs());
        SetBoneLevelRanges(*ranges, lodNearDistance, farDistance, lodMaxDistance);
        // Level 0 is the starting level until the camera distance chooses another.
        boneLevels->ChooseBoneLevel(0);
    }
    transformController = FindMultiTargetController(root);

    bool first = true;
    for (NiGeometry* geometry : geometries)
    {
        // Each geometry gets its textures through this call, but only the answer for the first one
        // becomes the object's shader. The order in which CollectGeometry fills the list therefore
        // matters.
        const std::int32_t chosen = DetermineShader(name, folder, normalMapName, geometry);
        if (first)
        {
            shader = chosen;
            first = false;
        }
    }

    bool withNormalSets = false;
    if (IsNormalMappedShader(attachedShader))
    {
        // One shown geometry stands for the whole cast. If its data has no normal set bits, the
        // normal-mapped shader has nothing to work with, so the extra resources are unloaded and
        // the object falls back to SHADER_LitSkinning.
        NiGeometry* checked = FirstShownGeometry(geometries);
        const NiGeometryData* data = checked ? checked->GetModelData() : nullptr;
        withNormalSets = data && data->GetNormalSetBits() != 0;
        if (!withNormalSets)
        {
            GraphicData* graphicData = GRAPHICDATA();
            for (const auto& [resourceName, resourceFolder] : extraResources)
            {
                graphicData->UnloadResource(resourceName, resourceFolder, true);
            }
            // Emptied after the loop so that the same resources are not unloaded a second time.
            extraResources.clear();
            shader = SHADER_LitSkinning;
        }
    }
    SetDefaultShaderMaps(root, withNormalSets);
    updateFlags |= kUpdateTransform | kUpdatePropertyStates | kUpdateEffectStates;

    actorManager->SetCallbackObject(this);
    // Goes through codes 0 to 699 and registers four foot-down keys for each one of the ground
    // class. No sequence has to be loaded for this, so one read on demand later is covered as
    // well.
    for (std::int32_t code = 0; code < kAnimationCodeCount; ++code)
    {
        if (AnimCodes::GetClass(code) != kAnimClassGround)
        {
            continue;
        }
        for (const char* key : kFootDownKeys)
        {
            actorManager->AddEventCallback(NiActorManager::TEXT_KEY_EVENT,
                                           static_cast<NiActorManager::SequenceID>(code), key);
        }
    }
    return true;
}

void GraphicObjectKFM::CollectGeometry()
{
    if (!root)
    {
        return;
    }
    const std::string prefix = ToNarrow(name) + "_";
    // With this flag every geometry except particle systems is cast geometry whatever its name,
    // and no variant nodes are recorded.
    const bool plainCast = (objectFlags & kObjectPlainCast) != 0;
    // Depth first with each object's parent name; the root's parent name is empty.
    std::vector<std::pair<NiAVObject*, std::string>> pending{{root.Get(), std::string()}};
    while (!pending.empty())
    {
        // Moved out before pop_back, which destroys the element; the pushes below may also
        // reallocate the vector.
        auto [object, parentName] = std::move(pending.back());
        pending.pop_back();
        if (auto* node = NiDynamicCast<NiNode>(object))
        {
            const std::string ownName = node->GetName() ? node->GetName() : "";
            // Children are pushed last to first because the stack hands them back reversed: A, B,
            // C go in as C, B, A and come out as A, B, C. The geometry list thus follows scene
            // order.
            for (std::uint32_t index = node->GetArrayCount(); index-- > 0;)
            {
                if (NiAVObject* child = node->GetAt(index))
                {
                    pending.emplace_back(child, ownName);
                }
            }
            continue;
        }
        auto* geometry = NiDynamicCast<NiGeometry>(object);
        if (!geometry || IsParticleSystem(geometry))
        {
            continue;
        }
        const std::string parent = LowerCase(parentName);
        if (plainCast ||
            IsCastGeometryName(parent, LowerCase(std::string(geometry->GetName() ? geometry->GetName() : ""))))
        {
            geometries.push_back(geometry);
        }
        else if (parent.compare(0, prefix.size(), prefix) == 0 && geometry->GetParent())
        {
            // A node with several geometries is listed once.
            std::vector<NiAVObjectPtr>& list = variantNodes[VariantKey(parent)];
            NiAVObject* variant = geometry->GetParent();
            if (std::find(list.begin(), list.end(), variant) == list.end())
            {
                list.emplace_back(variant);
            }
        }
    }
    // Only logged: the load carries on with an empty list, so code using geometries has to cope
    // with that.
    if (geometries.empty())
    {
        LogErrorFormat(LOGSOURCE(), false, L"no geometry available in cast # in folder #", name, folder);
    }
    // Hidden only after the walk is finished. Culling the variant's node hides everything below it
    // in one step.
    for (auto& [key, nodes] : variantNodes)
    {
        for (NiAVObjectPtr& node : nodes)
        {
            node->SetAppCulled(true);
        }
    }
}

// The choices are ranked. A complete fur set returns at once, so normal and dynamic maps are not
// considered; otherwise a normal map changes the plain skinning shader to the NBT one, and a
// dynamic texture then changes either into its special form.
std::int32_t GraphicObjectKFM::DetermineShader(const std::wstring& objectName, const std::wstring& objectFolder,
                                               const std::wstring& normalMapName, NiAVObject* node)
{
    NiAVObject* target = node ? node : static_cast<NiAVObject*>(root);
    GraphicData* graphicData = GRAPHICDATA();
    std::int32_t result = SHADER_LitSkinning;
    if (NiTexture* ground = GetGroundTexture())
    {
        SetTextureOnSubtree(target, ground, true, 0, kGroundMap);
    }

    if ((objectFlags & kObjectFur) != 0)
    {
        // Reset on every call, since the load runs this once per geometry and an earlier answer
        // must not carry over.
        naturalFur = 0;
        const std::wstring furName = objectName + L"_f";
        // Fur needs two textures. For "bear", "bear_f" with "bear_fdir" gives natural fur, and
        // "bear_f" with the folder's shared "fur" gives plain fur. Without a direction texture the
        // code goes on to the normal maps below.
        if (graphicData->FindTextureEntry(furName, objectFolder))
        {
            std::wstring direction;
            if (graphicData->FindTextureEntry(objectName + L"_fdir", objectFolder))
            {
                direction = objectName + L"_fdir";
                naturalFur = 1;
            }
            else if (graphicData->FindTextureEntry(L"fur", objectFolder))
            {
                direction = L"fur";
            }
            if (!direction.empty() && target)
            {
                SetTextureOnSubtree(target, GetTexture(furName, objectFolder), true, 0, kFurMap);
                textureSlots.slots[2].pendingName = furName;
                textureSlots.slots[2].pendingFolder = objectFolder;
                SetTextureOnSubtree(target, GetTexture(direction, objectFolder), true, 0, kNormalOrDirectionMap);
                return naturalFur != 0 ? SHADER_NaturalFurSkinning : SHADER_FurSkinning;
            }
        }
    }

    std::wstring baseName;
    NiTexturePtr base = GetBaseTexture(nullptr);
    // The base name stays empty when the base texture has no file name, and the "_n" and "_dyn"
    // lookups built on it are then skipped.
    if (const auto* source = NiDynamicCast<NiSourceTexture>(static_cast<NiTexture*>(base)))
    {
        if (source->GetFileName() && *source->GetFileName())
        {
            GetFileTitle(baseName, StringToWString(source->GetFileName()), true);
        }
    }

    // A texture that exists goes onto the target (when there is one); false when it is missing
    // or cannot be loaded there.
    const auto putIfPresent =
        [&](const std::wstring& textureName, const std::wstring& textureFolder, std::uint32_t mapIndex)
    {
        if (!graphicData->FindTextureEntry(textureName, textureFolder))
        {
            return false;
        }
        if (!target)
        {
            return true;
        }
        NiTexture* texture = GetTexture(textureName, textureFolder);
        if (!texture)
        {
            return false;
        }
        SetTextureOnSubtree(target, texture, true, 0, mapIndex);
        return true;
    };

    if ((objectFlags & kObjectNormalMapping) != 0)
    {
        bool found = false;
        if (!normalMapName.empty() && target)
        {
            // Splits at the first separator of either kind: "skins/bear_n" means texture "bear_n"
            // in folder "skins", and "a/b/c" means "b/c" in folder "a". Without a separator the
            // object's own folder is used.
            const std::size_t split = normalMapName.find_first_of(L"\\/");
            const bool hasFolder = split != std::wstring::npos;
            found = putIfPresent(hasFolder ? normalMapName.substr(split + 1) : normalMapName,
                                 hasFolder ? normalMapName.substr(0, split) : objectFolder, kNormalOrDirectionMap);
        }
        // Candidates run from specific to general: the map named by the caller, then the base
        // texture's name with "_n", then the object's name with "_n". A candidate that exists but
        // cannot be loaded also passes on to the next.
        if (!found && !baseName.empty())
        {
            found = putIfPresent(baseName + L"_n", objectFolder, kNormalOrDirectionMap);
        }
        if (!found)
        {
            found = putIfPresent(objectName + L"_n", objectFolder, kNormalOrDirectionMap);
        }
        if (found)
        {
            result = SHADER_LitSkinningNBT;
        }
    }

    if (!baseName.empty() && target && (result == SHADER_LitSkinningNBT || result == SHADER_LitSkinning))
    {
        const std::wstring dynamicName = baseName + L"_dyn";
        // There is no entry check first, as for the normal maps; a null texture simply means there
        // is no dynamic one. A base texture titled "bear" looks for "bear_dyn".
        if (NiTexture* dynamic = GetTexture(dynamicName, objectFolder))
        {
            SetTextureOnSubtree(target, dynamic, true, 0, kDynamicMap);
            textureSlots.slots[3].pendingName = dynamicName;
            textureSlots.slots[3].pendingFolder = objectFolder;
            result = result == SHADER_LitSkinningNBT ? SHADER_LitSkinningNBT_Special : SHADER_LitSkinning_Special;
        }
    }
    return result;
}
