// The actor graphic object's life: construction, unloading, its bone-level answers, the head
// geometry of a level, its memory figure and the naming rules of actor casts.
#include "base/graphic/objects/GraphicObjectKFM.h"

#include "engine/animation/NiBoneLODController.h"
#include "engine/animation/NiMultiTargetTransformController.h"
#include "engine/main/geometry/NiTriBasedGeom.h"
#include "engine/main/scene/NiLODNode.h"

#include <algorithm>
#include <cctype>

namespace
{
// The first triangle geometry below the object, depth first.
NiAVObject* FirstTriangleGeometry(NiAVObject* object)
{
    // A node's array can hold empty slots, and the recursion below passes them on unchecked, so
    // null has to be answered here.
    if (!object)
    {
        return nullptr;
    }
    if (NiDynamicCast<NiTriBasedGeom>(object))
    {
        return object;
    }
    if (auto* node = NiDynamicCast<NiNode>(object))
    {
        for (std::uint32_t index = 0; index < node->GetArrayCount(); ++index)
        {
            if (NiAVObject* found = FirstTriangleGeometry(node->GetAt(index)))
            {
                return found;
            }
        }
    }
    return nullptr;
}

bool IsDigit(char ch)
{
    // The cast matters: std::isdigit is undefined for negative values, which a plain char can hold
    // for non-ASCII bytes.
    return std::isdigit(static_cast<unsigned char>(ch)) != 0;
}
} // namespace

GraphicObjectKFM::GraphicObjectKFM(const std::wstring& folderName, const std::wstring& entryName)
    : GraphicObject(folderName, entryName)
{
}

GraphicObjectKFM::~GraphicObjectKFM()
{
    // Unload has to run before ReleaseActor, because stopping the extra sequences still goes
    // through actorManager.
    GraphicObjectKFM::Unload();
    ReleaseActor();
}

void GraphicObjectKFM::ReleaseActor()
{
    // The manager keeps a pointer to this object for its events. It is cleared before the
    // reference is dropped, so a manager that someone else still holds does not call into a
    // destroyed object.
    if (actorManager)
    {
        actorManager->SetCallbackObject(nullptr);
    }
    transformController = nullptr;
    actorManager = nullptr;
}

void GraphicObjectKFM::Unload()
{
    if (m_boneLevelNode)
    {
        // lodNodes lists this node too, so it is taken out while the pointer can still identify
        // it.
        lodNodes.erase(std::remove(lodNodes.begin(), lodNodes.end(), m_boneLevelNode.Get()), lodNodes.end());
        m_boneLevelNode = nullptr;
    }
    if (IsLoaded())
    {
        StopExtraSequences();
    }
    // These are owning pointers; clearing them lets the variant nodes go with the scene. The actor
    // manager itself is kept here and is released by the destructor or the next load.
    variantNodes.clear();
    GraphicObject::Unload();
}

std::int32_t GraphicObjectKFM::GetBoneLevel() const
{
    // Level 0 is also the answer without a controller; GetBoneLevelCount tells the two cases apart
    // by answering 0.
    const NiBoneLODController* controller = actorManager ? actorManager->GetBoneLODController() : nullptr;
    return controller ? controller->GetLOD() : 0;
}

std::int32_t GraphicObjectKFM::GetBoneLevelCount() const
{
    const NiBoneLODController* controller = actorManager ? actorManager->GetBoneLODController() : nullptr;
    return controller ? static_cast<std::int32_t>(controller->GetNumLODs()) : 0;
}

NiAVObject* GraphicObjectKFM::GetRoot(std::int32_t level) const
{
    NiAVObject* scene = actorManager ? actorManager->GetNIFRoot() : nullptr;
    if (!scene)
    {
        return nullptr;
    }
    NiAVObject* head = nullptr;
    if (level == 0 || level == 1)
    {
        head = scene->FindObjectByName("HD");
        head = head ? head : scene->FindObjectByName("hd");
    }
    else if (level == 2 || level == 3)
    {
        head = scene->FindObjectByName("LOD");
        head = head ? head : scene->FindObjectByName("lod");
    }
    return head ? head : FirstTriangleGeometry(scene);
}

std::uint32_t GraphicObjectKFM::GetMemoryUsage() const
{
    // One name entry is a narrow string's record; a bend record adds its angles and flag.
    constexpr std::size_t kNameEntry = sizeof(std::string);
    std::size_t bytes = GraphicObject::GetMemoryUsage() + sizeof(*this);
    for (const std::vector<std::string>* list : {&bendBonesA, &bendBonesB})
    {
        for (const std::string& bone : *list)
        {
            bytes += kNameEntry + bone.size();
        }
    }
    for (const BoneBend& bend : boneBends)
    {
        bytes += sizeof(BoneBend) + bend.name.size();
    }
    // Each tracked id is counted as one pointer's size, so this part is an estimate, not the sets'
    // real node size.
    bytes += sizeof(void*) * (playingExtras.size() + finishedSequences.size());
    return static_cast<std::uint32_t>(bytes);
}

bool GraphicObjectKFM::IsCastGeometryName(const std::string& parentName, const std::string& ownName)
{
    if (parentName == "hd" || ownName == "hd")
    {
        return true;
    }
    // For a name shorter than three characters the comparison is already unequal, and size 3 is
    // accepted before index 3 is read. So "lod", "lod2" and "lod:body" pass, while "lo" and
    // "lodge" do not.
    if (parentName.compare(0, 3, "lod") != 0)
    {
        return false;
    }
    return parentName.size() == 3 || IsDigit(parentName[3]) || parentName[3] == ':';
}

std::string GraphicObjectKFM::VariantKey(const std::string& nodeName)
{
    // Goes on past a "_lod" that has no digit after it: "bear_hat_lod2" gives "bear_hat",
    // "bear_lodge_lod1" gives "bear_lodge", and "bear_lodge" stays whole. Copies for different
    // bone levels thereby share one key.
    for (std::size_t at = nodeName.find("_lod"); at != std::string::npos; at = nodeName.find("_lod", at + 1))
    {
        if (at + 4 < nodeName.size() && IsDigit(nodeName[at + 4]))
        {
            return nodeName.substr(0, at);
        }
    }
    return nodeName;
}

bool GraphicObjectKFM::IsNeverLoaded(std::int32_t id)
{
    // RegisterCallbacks asks this too, so these ids get no activation callback from it.
    if (id == 404 || (id >= 450 && id <= 489))
    {
        return true;
    }
    return std::find(std::begin(kPreloadedSequences), std::end(kPreloadedSequences), id) !=
           std::end(kPreloadedSequences);
}
