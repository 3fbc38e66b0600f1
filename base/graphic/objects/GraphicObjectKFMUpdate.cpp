// The actor graphic's frame: placement, the bone level the camera distance asks for, the actor
// manager's update, the discarding of sequences that ended, bone bends applied after the tree
// update, and the variant nodes that follow the bone level.
#include "base/graphic/objects/GraphicObjectKFM.h"
#include "engine/animation/NiBoneLODController.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiLODNode.h"
#include "engine/main/scene/NiRangeLODData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
bool BendCounts(const NiPoint3& angles)
{
    const float threshold = GraphicObjectKFM::kBendThreshold;
    return std::fabs(angles.x) > threshold || std::fabs(angles.y) > threshold || std::fabs(angles.z) > threshold;
}

// Gives the object that world transform through the ordinary update: the local transform that
// yields it under the parent is put in place for the update and taken back afterwards (the next
// tree update starts from the animated local transform again). A parent of scale 0 has no such
// local transform; the object then keeps its world transform.
void PlaceInWorld(NiAVObject& object, const Transform& world)
{
    const NiNode* parent = object.GetParent();
    if (parent && std::fabs(parent->GetWorldScale()) < 1e-12f)
    {
        return;
    }
    const Transform local = object.GetLocalTransform();
    object.SetLocalTransform(parent ? ComposeTransforms(parent->GetWorldTransform().InvertedCopy(), world) : world);
    object.UpdateWorldTransform();
    object.SetLocalTransform(local);
}

NiRangeLODData* RangeDataOf(const std::vector<NiLODNode*>& nodes)
{
    return nodes.empty() || !nodes.front() ? nullptr : NiDynamicCast<NiRangeLODData>(nodes.front()->GetLODData());
}
} // namespace

void GraphicObjectKFM::SetBoneLevelRanges(NiRangeLODData& data, float nearDistance, float farDistance,
                                          float maxDistance)
{
    const std::uint32_t count = data.GetRangeCount();
    if (count == 0)
    {
        return;
    }
    const float far = std::min(farDistance, maxDistance);
    const float near = std::min(nearDistance, far);
    data.SetRange(0, 0.0f, near);
    if (count == 2)
    {
        data.SetRange(1, near, maxDistance);
        return;
    }
    data.SetRange(count - 1, far, maxDistance);
    if (count >= 3)
    {
        const float step = (far - near) / static_cast<float>(count - 2);
        for (std::uint32_t index = 1; index + 1 < count; ++index)
        {
            data.SetRange(index, near + static_cast<float>(index - 1) * step, near + static_cast<float>(index) * step);
        }
    }
}

void GraphicObjectKFM::Update(float time, NiCamera* camera, bool onlyWhenLodChanges)
{
    GraphicObject::Update(time, camera, onlyWhenLodChanges);
    if (!actorManager || !root)
    {
        return;
    }
    if ((updateFlags & kUpdateLodRanges) != 0)
    {
        if (NiRangeLODData* ranges = RangeDataOf(lodNodes))
        {
            SetBoneLevelRanges(*ranges, lodNearDistance, farDistance, lodMaxDistance);
        }
        updateFlags &= ~kUpdateLodRanges;
    }
    if ((updateFlags & kUpdateTransform) != 0)
    {
        ApplyTransform();
    }
    const bool boneLevelChanged = ChooseBoneLevel(camera);

    const float scaledLastTime = lastTime * timeScale;
    if ((updateFlags & kUpdateRestartSequence) != 0)
    {
        actorManager->UpdateAtTime(scaledLastTime);
        root->UpdateTree(scaledLastTime);
        updateFlags &= ~kUpdateRestartSequence;
    }
    const bool animate = (updateFlags & kUpdateTime) != 0;
    if (animate)
    {
        const float scaledTime = time * timeScale;
        if (actorManager->GetCurrentTime() > scaledTime)
        {
            // Time went back: the manager starts over, which forgets its target and stops every
            // sequence. The main sequence is asked for again (a request of the same id would
            // otherwise be ignored and the actor keep its bind pose), and the stopped extras
            // count as finished so that asking for them again starts them.
            actorManager->Reset();
            for (std::int32_t id : playingExtras)
            {
                finishedSequences.insert(id);
            }
            playingExtras.clear();
            const std::int32_t playing = currentSequence;
            currentSequence = 0;
            if (playing != 0)
            {
                RequestSequence(playing, false);
            }
        }
        actorManager->UpdateAtTime(scaledTime);
        DiscardFinishedSequences();
    }
    if (animate || (updateFlags & kUpdateTransform) != 0 || boneLevelChanged)
    {
        updateFlags &= ~(kUpdateTransform | kUpdateTime);
        root->UpdateTreeFlagged(scaledLastTime);
        RebuildBoneBends();
        ApplyBoneBends();
    }
    if ((updateFlags & kUpdatePropertyStates) != 0)
    {
        root->RefreshPropertyStates();
        updateFlags &= ~kUpdatePropertyStates;
    }
    if ((updateFlags & kUpdateEffectStates) != 0)
    {
        root->RefreshEffectStates();
        updateFlags &= ~kUpdateEffectStates;
    }
    if ((objectFlags & kObjectBoneLevelVariants) != 0 && boneLevelChanged)
    {
        ShowVariantsForBoneLevel();
    }
}

void GraphicObjectKFM::ApplyTransform()
{
    rotation.ComposeFromAngles(angles.z, angles.y, angles.x);
    root->SetTranslate(translation);
    root->SetRotate(rotation);
    root->SetScale(std::fabs(scale));
    if (actorRoot)
    {
        rotation.ComposeFromAngles(secondaryAngles.z, secondaryAngles.y, secondaryAngles.x);
        actorRoot->SetRotate(rotation);
    }
    if (!lodNodes.empty() && lodNodes.front())
    {
        lodNodes.front()->SetTranslate(translation);
        lodNodes.front()->UpdateTree(0.0f, false);
    }
}

bool GraphicObjectKFM::ChooseBoneLevel(NiCamera* camera)
{
    lodLevel = 0;
    NiBoneLODController* controller = actorManager->GetBoneLODController();
    NiRangeLODData* ranges = RangeDataOf(lodNodes);
    if (!camera || !controller || !ranges)
    {
        return false;
    }
    lodLevel = ranges->GetLODLevel(*camera, *lodNodes.front());
    // Outside every range: the ranges run on from 0 without gaps, so the camera is beyond the
    // last one (or, with a single level, nearer than its range starts). The last level serves
    // both; no range would otherwise hide the whole actor.
    if (lodLevel < 0)
    {
        lodLevel = static_cast<std::int32_t>(ranges->GetRangeCount()) - 1;
    }
    if (lodLevel == controller->GetLOD())
    {
        return false;
    }
    controller->ChooseBoneLevel(lodLevel);
    return true;
}

void GraphicObjectKFM::DiscardFinishedSequences()
{
    for (auto it = finishedSequences.begin(); it != finishedSequences.end();)
    {
        const auto id = static_cast<NiActorManager::SequenceID>(*it);
        NiControllerSequence* sequence = actorManager->GetSequence(id);
        if (id == actorManager->GetNextID() || id == actorManager->GetTargetID() ||
            id == actorManager->GetCurrentID() || (sequence && sequence->GetState() != NiControllerSequence::Stopped))
        {
            ++it;
            continue;
        }
        // Only what can be loaded again is discarded: with every sequence preloaded, and for
        // the ids never loaded on demand, a discarded sequence would be gone for good.
        if (!m_allPreloaded && !IsNeverLoaded(*it))
        {
            actorManager->DiscardSequence(id);
        }
        it = finishedSequences.erase(it);
    }
}

void GraphicObjectKFM::RebuildBoneBends()
{
    boneBends.clear();
    if (BendCounts(bendAnglesA) && !bendBonesA.empty())
    {
        const NiPoint3 share = bendAnglesA * (1.0f / static_cast<float>(bendBonesA.size()));
        for (const std::string& bone : bendBonesA)
        {
            boneBends.push_back({bone, share, false});
        }
    }
    if (BendCounts(bendAnglesB) && !bendBonesB.empty())
    {
        const NiPoint3 share = bendAnglesB * (1.0f / static_cast<float>(bendBonesB.size()));
        for (const std::string& bone : bendBonesB)
        {
            const auto same = std::find_if(boneBends.begin(), boneBends.end(),
                                           [&](const BoneBend& bend) { return bend.name == bone; });
            if (same != boneBends.end())
            {
                same->angles += share;
            }
            else
            {
                boneBends.push_back({bone, share, false});
            }
        }
    }
}

void GraphicObjectKFM::ApplyBoneBends()
{
    if (boneBends.empty())
    {
        return;
    }
    std::size_t unmatched = boneBends.size();
    BendSubtree(root, false, unmatched);
}

bool GraphicObjectKFM::BendSubtree(NiAVObject* object, bool belowMatched, std::size_t& unmatched)
{
    BoneBend* bend = nullptr;
    const char* objectName = object->GetName();
    if (unmatched != 0 && objectName)
    {
        for (BoneBend& record : boneBends)
        {
            if (!record.matched && std::strcmp(record.name.c_str(), objectName) == 0)
            {
                record.matched = true;
                --unmatched;
                bend = &record;
                break;
            }
        }
    }
    if (bend)
    {
        // Bent in world axes about the parent's position: B * Rp * Rl, B * Rp * tl * sp + tp.
        const Transform& parent =
            object->GetParent() ? object->GetParent()->GetWorldTransform() : object->GetWorldTransform();
        const Transform& local = object->GetLocalTransform();
        Matrix3x3 bendRotation;
        bendRotation.ComposeFromAnglesXYZ(bend->angles.x, bend->angles.y, bend->angles.z);
        const Matrix3x3 bentParent = bendRotation * parent.m_Rotate;
        Transform world;
        world.m_Rotate = bentParent * local.m_Rotate;
        world.m_Translate = (bentParent * local.m_Translate) * parent.m_fScale + parent.m_Translate;
        world.m_fScale = parent.m_fScale * local.m_fScale;
        PlaceInWorld(*object, world);
    }
    else if (belowMatched)
    {
        object->UpdateWorldTransform();
    }
    const bool inside = belowMatched || bend != nullptr;
    auto* node = NiDynamicCast<NiNode>(object);
    if (!node)
    {
        return inside;
    }
    for (std::uint32_t index = 0; index < node->GetArrayCount(); ++index)
    {
        NiAVObject* child = node->GetAt(index);
        if (child && BendSubtree(child, inside, unmatched) && !inside)
        {
            // Only the first matched subtree is bent.
            return true;
        }
    }
    return inside;
}

void GraphicObjectKFM::ShowVariantsForBoneLevel()
{
    for (const auto& [number, part] : hiddenParts)
    {
        if (part.hideCount != 0 && part.geometry)
        {
            part.geometry->SetAppCulled(true);
        }
    }
    for (auto& [key, nodes] : variantNodes)
    {
        for (NiAVObjectPtr& node : nodes)
        {
            node->SetAppCulled(true);
        }
    }
    lodLevel = std::min(lodLevel, GetBoneLevelCount() - 1);
    for (auto& [id, attachment] : attachments)
    {
        if (!attachment.variant)
        {
            continue;
        }
        if (!attachment.boneLevelNodes.empty())
        {
            // A level below 0 or beyond the list takes the nearest entry.
            const auto last = static_cast<std::int32_t>(attachment.boneLevelNodes.size()) - 1;
            attachment.node = attachment.boneLevelNodes[static_cast<std::size_t>(std::clamp(lodLevel, 0, last))];
        }
        if (attachment.node)
        {
            attachment.node->SetAppCulled(false);
        }
    }
}
