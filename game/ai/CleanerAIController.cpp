/*
 * Decides which waste and waste containers a cleaner works on, and does the work. CanSatisfyNeed
 * answers with the animation for the job and its worth, RateJobTarget scores a target for a given
 * animation, and ApplyWork acts by the animation the cleaner is running. A container's DECAY links
 * them: work raises it towards 1, which means emptied, and the container is worth less as it
 * rises. UpdateStatusMessages asks CanSatisfyNeed again to find jobs worth reporting as blocked.
 */
#include "game/ai/CleanerAIController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "game/objects/AppGameObject.h"

#include <cmath>
#include <vector>

namespace
{
float CleanerFloatOr(const GameObjectPtr& object, KeyId key, float fallback)
{
    const float* value = FindValue<VariableMap::Float>(*object, key);
    return value ? *value : fallback;
}

// A missing ANIMATION reads as 0, which ApplyWork treats as no work to do.
AnimCode CleanerRunningAnimation(const GameObjectPtr& staff)
{
    const AnimCode* animation = FindValue<VariableMap::AnimCode>(*staff, ANIMATION);
    return animation ? *animation : 0;
}
} // namespace

AnimCode CleanerAIController::CanSatisfyNeed(const GameObjectPtr& object, const GameObjectPtr& interactor, NeedCode,
                                             float& amount)
{
    amount = 0.0f;
    if (!object || !interactor || !interactor->TestBool(ACTIVE))
    {
        return 0;
    }
    if (interactor->TestBool(WASTE))
    {
        if (const std::uint32_t* parent = FindValue<VariableMap::ULong>(*object, PARENTID))
        {
            amount = *parent == 0 ? 2.0f : 0.0f;
        }
        else
        {
            amount = 1.0f - CleanerFloatOr(object, DECAY, 0.0f);
        }
        // The animation is returned even when the amount is 0, so a caller has to test both.
        return kAnimClean;
    }
    if (interactor->TestBool(WASTECONTAINER))
    {
        // Only nearly full containers are worth a walk: DECAY 0.1 gives 0.9, while 0.5 leaves the
        // amount at 0. Without a DECAY the container counts as full.
        const float* decay = FindValue<VariableMap::Float>(*interactor, DECAY);
        if (!decay)
        {
            amount = 1.0f;
        }
        else if (*decay <= 0.2f)
        {
            amount = 1.0f - *decay;
        }
        return kAnimEmpty;
    }
    return 0;
}

bool CleanerAIController::RateJobTarget(const GameObjectPtr& object, const GameObjectPtr& target, float value,
                                        float& score)
{
    score = 0.0f;
    if (!object || !target)
    {
        return false;
    }
    // The value carries an animation code as a float; one that is not finite becomes 0 and matches
    // no job.
    const AnimCode animation = std::isfinite(value) ? static_cast<AnimCode>(value) : 0;
    if (animation == kAnimClean && target->TestBool(WASTE))
    {
        score = JobListValue(object, target->GetId(), StaffJobList::Objects);
        return true;
    }
    if (animation == kAnimEmpty && target->TestBool(WASTECONTAINER))
    {
        const float* decay = FindValue<VariableMap::Float>(*target, DECAY);
        // Wider than the limit of 0.2 in CanSatisfyNeed: a container already worked up to 0.6 is
        // still a valid target until it reaches 1.
        if (decay && *decay < 1.0f)
        {
            score = JobListValue(object, target->GetId(), StaffJobList::Objects);
            return true;
        }
    }
    return false;
}

// True means that the work goes on; false means that it is finished or cannot be done, as with a
// missing object or a job that does not fit the animation.
bool CleanerAIController::ApplyWork(const GameObjectPtr& object, const GameObjectPtr& job)
{
    if (!object || !job)
    {
        return false;
    }
    switch (CleanerRunningAnimation(object))
    {
    case kAnimClean:
        if (!job->TestBool(WASTE))
        {
            return false;
        }
        // A missing MOVETIME counts as 0, so the cleaning goes on until the time is there and has
        // reached kCleanTime.
        if (CleanerFloatOr(object, MOVETIME, 0.0f) < kCleanTime)
        {
            return true;
        }
        AppGameObject::DestroyObject(job->GetId(), false, false, true);
        return false;
    case kAnimEmpty:
    {
        float* decay = FindValue<VariableMap::Float>(*job, DECAY);
        if (!decay)
        {
            return false;
        }
        // A value that is not a number counts as emptied, so the cleaner does not stay for ever.
        const float next = std::isnan(*decay) ? 1.0f : *decay + kEmptyStep;
        // The last step is cut off at 1: if DECAY stood at 0.95 and the step were 0.1, the sum
        // 1.05 would be stored as 1 and the work would end.
        const bool more = next < 1.0f;
        *decay = more ? next : 1.0f;
        // The value was written through the pointer, so the change has to be announced separately.
        job->SetChanged<VariableMap::Float>(DECAY);
        return more;
    }
    default:
        return false;
    }
}

void CleanerAIController::EquipItems(const GameObjectPtr& object, AnimCode animation)
{
    const char* left = "";
    const char* right = "";
    if (animation == kAnimClean)
    {
        left = "rucksack_garbage";
        right = "vacuum";
    }
    else if (animation == kAnimEmpty)
    {
        left = "rucksack_garbage";
    }
    EquipStaffTools(object, left, right, "CleanerAI");
}

void CleanerAIController::UpdateStatusMessages(const GameObjectPtr& object, std::int32_t maximum)
{
    if (!object)
    {
        return;
    }
    ClearStaffStatus(object, maximum);
    const std::vector<std::uint32_t>* ids =
        FindValue<VariableMap::ULongList>(*object, NeedCodes::GetKey(NeedKey::List, kNeedWork));
    const std::vector<float>* values =
        FindValue<VariableMap::FloatList>(*object, NeedCodes::GetKey(NeedKey::ListValue, kNeedWork));
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    std::int32_t count = 0;
    // Only the first three entries of the work list are looked at; a missing list gives no rounds
    // at all.
    for (std::size_t i = 0; ids && i < ids->size() && i < 3; ++i)
    {
        const GameObjectPtr job = manager->ObjectOrNull((*ids)[i]);
        if (!job)
        {
            continue;
        }
        float amount = 0.0f;
        // The worth is worked out afresh, as the list holds ratings and not amounts. A container
        // at DECAY 0.1 is worth 0.9 and is not reported; one at 0 is worth 1 and can be.
        const AnimCode animation = CanSatisfyNeed(object, job, kNeedWork, amount);
        // Reachable jobs are rated above 0; a blocked one is a job worth a whole walk.
        if (animation == 0 || !(amount > 0.0f) || !IsObjectInInfluence(object, job) || !values || i >= values->size() ||
            (*values)[i] != 0.0f || !(amount >= 1.0f) ||
            IsJobCoveredByColleague(object, job->GetId(), StaffJobList::Objects))
        {
            continue;
        }
        const char* label = animation == kAnimEmpty ? "blockedwastecontainer" : "blockedwaste";
        // A true result ends the update here, before the happy message is posted.
        if (ReportStaffProblem(object, label, job, maximum, count))
        {
            return;
        }
    }
    PostStaffHappy(object, maximum);
}
