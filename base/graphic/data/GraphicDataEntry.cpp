/*
 * Holds what one graphic file was turned into and gives access to its scene, its position
 * transform and its path interpolators. Scene queries go through GetSceneRoot, which looks at the
 * stream first and the actor second. Path conversion runs from FindPathTrack, which may read the
 * sequence in, through CreatePathInterpolator, which moves the track into the map that
 * GetPathInterpolator reads. Unload drops everything made from the file but leaves path, kind,
 * serial and use count, so the entry can be loaded again.
 */
#include "base/graphic/data/GraphicDataEntry.h"

#include "base/graphic/data/GraphicDataFileStream.h"
#include "base/graphic/data/GraphicDataStream.h"
#include "base/graphic/data/PathInterpolator.h"
#include "base/utils/File.h"
#include "engine/animation/NiActorManager.h"
#include "engine/animation/NiControllerSequence.h"
#include "engine/main/math/Transform.h"
#include "engine/main/scene/NiAVObject.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/textures/NiSourceTexture.h"

#include <atomic>

namespace
{
// Atomic, so entries constructed on different threads still draw different serials. The first
// entry gets 1.
std::atomic<std::uint32_t> g_nextSerial{1};

// The composite position transform; identity parts where a node is missing.
Transform PositionTransform(NiAVObject* root)
{
    Transform composite;
    composite.SetIdentity();
    if (!root)
    {
        return composite;
    }
    for (const char* name : {"position_node", "position_node NonAccum"})
    {
        if (NiAVObject* node = root->FindObjectByName(name))
        {
            // The order matters: "position_node" is composed first and "position_node NonAccum"
            // onto it. Only local transforms enter, so the placement of nodes above them has no
            // effect.
            composite = ComposeTransforms(composite, node->GetLocalTransform());
        }
    }
    return composite;
}
} // namespace

GraphicDataEntry::GraphicDataEntry(const std::wstring& filePath, GraphicDataKind fileKind, std::int32_t root)
    : path(filePath), kind(fileKind), serial(g_nextSerial++), rootIndex(root)
{
}

GraphicDataEntry::~GraphicDataEntry()
{
    // Explicit, because implicit member destruction would run in reverse declaration order and
    // free the stream before the actor.
    Unload();
}

NiAVObject* GraphicDataEntry::GetSceneRoot() const
{
    // Only object 0 is examined; if it is no scene object, the search goes on to the actor instead
    // of ending with null.
    if (stream && stream->GetObjectCount() > 0)
    {
        if (auto* object = NiDynamicCast<NiAVObject>(stream->GetObjectAt(0)))
        {
            return object;
        }
    }
    if (actorManager)
    {
        return NiDynamicCast<NiNode>(static_cast<NiObject*>(actorManager->GetNIFRoot()));
    }
    return nullptr;
}

void GraphicDataEntry::UpdateScene()
{
    if (NiAVObject* root = GetSceneRoot())
    {
        root->UpdateTree(0.0f, true);
    }
}

Matrix3x3 GraphicDataEntry::GetPositionRotation() const
{
    return PositionTransform(GetSceneRoot()).m_Rotate;
}

NiPoint3 GraphicDataEntry::GetPositionTranslation() const
{
    NiAVObject* root = GetSceneRoot();
    return root ? PositionTransform(root).m_Translate : NiPoint3::ZERO;
}

std::int32_t GraphicDataEntry::FindPathTrack(std::int32_t sequenceId, NiControllerSequence*& sequence)
{
    sequence = nullptr;
    if (!actorManager)
    {
        return -1;
    }
    const auto id = static_cast<NiActorManager::SequenceID>(sequenceId);
    sequence = actorManager->GetSequence(id);
    // A sequence not in memory yet is read from its files and then asked for again; if the read
    // fails, sequence stays null.
    if (!sequence && actorManager->ReadSequenceFiles(id, true, nullptr))
    {
        sequence = actorManager->GetSequence(id);
    }
    if (!sequence || (pathInterpolators && pathInterpolators->count(sequenceId)))
    {
        return -1;
    }
    // The negated comparison also turns away an end time that is NaN, which "<= 0" would let
    // through.
    if (sequence->GetBeginKeyTime() != 0.0f || !(sequence->GetEndKeyTime() > 0.0f))
    {
        return -1;
    }
    // The first slot that fits wins. On the -1 returns after the lookup, sequence may still be
    // set, so callers must test the slot.
    for (std::uint32_t i = 0; i < sequence->GetArraySize(); ++i)
    {
        const std::optional<std::string> target = sequence->GetTargetIdString(i);
        NiInterpolator* interpolator = sequence->GetRecord(i).m_spInterpolator;
        if (target && *target == rootNodeName && PathInterpolator::IsPathSource(interpolator))
        {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

bool GraphicDataEntry::CreatePathInterpolator(std::int32_t sequenceId)
{
    NiControllerSequence* sequence = nullptr;
    const std::int32_t slot = FindPathTrack(sequenceId, sequence);
    if (slot < 0 || !sequence)
    {
        return false;
    }
    if (!pathInterpolators)
    {
        pathInterpolators = std::make_unique<PathInterpolatorMap>();
    }
    const auto index = static_cast<std::uint32_t>(slot);
    (*pathInterpolators)[sequenceId] =
        new PathInterpolator(sequence->GetEndKeyTime(), GetPositionRotation(), GetPositionTranslation(),
                             sequence->GetRecord(index).m_spInterpolator);
    // Must come after the construction above, which still reads the interpolator from this slot.
    sequence->TakeInterpolatorAt(index);
    return true;
}

PathInterpolator* GraphicDataEntry::GetPathInterpolator(std::int32_t sequenceId) const
{
    if (!pathInterpolators)
    {
        return nullptr;
    }
    const auto found = pathInterpolators->find(sequenceId);
    // The map keeps its reference; the raw pointer is borrowed and may dangle after Unload.
    return found == pathInterpolators->end() ? nullptr : found->second.Get();
}

void GraphicDataEntry::FinishStream()
{
    if (stream)
    {
        // The background load has to end first, so that the release meets a finished set of
        // objects.
        stream->FinishBackgroundLoad();
        stream->ReleaseTopObjects();
    }
}

void GraphicDataEntry::Unload()
{
    actorManager = nullptr;
    texture = nullptr;
    stream.reset();
    pathInterpolators.reset();
    // The byte stream holds a raw pointer to the file, so it goes before the file does.
    fileStream.reset();
    file.reset();
}
