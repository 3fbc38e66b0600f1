/*
 * Decides what a mechanic repairs, how urgent it is, and how each work step lowers the wear.
 * CanSatisfyNeed is the common judge: it turns a job's wear into an amount, which RateJobTarget
 * uses as the score and UpdateStatusMessages uses to recognise breakdowns. ApplyWork then takes
 * the wear down step by step while the mechanic plays the repair animation. The wear lives in the
 * job's DECAY variable, and nothing is kept here between calls.
 */
#include "game/ai/MechanicAIController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/NeedCodes.h"

#include <cmath>
#include <vector>

// A waste container is excluded only as a service object. The object must not be null.
bool MechanicAIController::IsRepairableKind(const GameObjectPtr& object)
{
    return object->TestBool(RIDE) || object->TestBool(ENTERTAINMENT) || object->TestBool(DECORATION) ||
           (object->TestBool(SERVICE) && !object->TestBool(WASTECONTAINER));
}

// Returns the repair animation for any active, repairable object with a wear value, even one worn
// too little to bother with. In that case the amount is 0, so a caller must check both.
AnimCode MechanicAIController::CanSatisfyNeed(const GameObjectPtr& object, const GameObjectPtr& interactor, NeedCode,
                                              float& amount)
{
    amount = 0.0f;
    if (!object || !interactor)
    {
        return 0;
    }
    GameObjectPtr job = interactor;
    if (interactor->TestBool(DOOR))
    {
        // The door stands for its building; a door of no building is no job.
        job = GAMEOBJECTMANAGER()->ObjectOrNull(FindLinkedObjectWithFlag(interactor, BUILDING, 0));
        if (!job)
        {
            return 0;
        }
    }
    const float* decay = FindValue<VariableMap::Float>(*job, DECAY);
    if (!decay || !job->TestBool(ACTIVE) || !IsRepairableKind(job))
    {
        return 0;
    }
    amount = *decay >= kWearThreshold ? *decay : 0.0f;
    // From full wear on, the amount jumps tenfold so that breakdowns come first: a wear of 0.9
    // counts at most 0.9, a wear of 1.0 counts 10.
    if (*decay >= 1.0f)
    {
        amount *= 10.0f;
    }
    return kAnimRepair;
}

bool MechanicAIController::RateJobTarget(const GameObjectPtr& object, const GameObjectPtr& target, float value,
                                         float& score)
{
    score = 0.0f;
    // The value carries an animation code as a float; it is checked for being finite first because
    // casting a NaN or an infinity is undefined.
    if (!std::isfinite(value) || static_cast<AnimCode>(value) != kAnimRepair)
    {
        return false;
    }
    return CanSatisfyNeed(object, target, kNeedWork, score) != 0 && score > 0.0f;
}

// Does one repair step and returns whether wear is left, so false means finished as well as not
// allowed. Doors are not traced to their building here.
bool MechanicAIController::ApplyWork(const GameObjectPtr& object, const GameObjectPtr& job)
{
    const AnimCode* animation = object ? FindValue<VariableMap::AnimCode>(*object, ANIMATION) : nullptr;
    if (!animation || *animation != kAnimRepair || !job || !IsRepairableKind(job))
    {
        return false;
    }
    float* decay = FindValue<VariableMap::Float>(*job, DECAY);
    // No wear, or wear that is no number: nothing to repair.
    if (!decay || !(*decay > 0.0f))
    {
        return false;
    }
    const float next = *decay - kRepairStep;
    const bool more = next > 0.0f;
    *decay = more ? next : 0.0f;
    // The wear was written through a pointer, so the change has to be announced separately.
    job->SetChanged<VariableMap::Float>(DECAY);
    return more;
}

void MechanicAIController::EquipItems(const GameObjectPtr& object, AnimCode animation)
{
    const bool tools = animation == kAnimGoDoor || animation == kAnimRepair;
    EquipStaffTools(object, tools ? "rucksack_toolbox" : "", tools ? "tool" : "", "MechanicAI");
}

void MechanicAIController::UpdateStatusMessages(const GameObjectPtr& object, std::int32_t maximum)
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
    // Entry i is a broken-down job of the kind that cannot be reached and that no colleague covers.
    const auto blocked = [&](std::size_t i, bool rides) -> GameObjectPtr
    {
        const GameObjectPtr job = manager->ObjectOrNull((*ids)[i]);
        if (!job)
        {
            return GameObjectPtr();
        }
        // Decorations belong to neither group, so their breakdowns are not reported.
        const bool kind = rides ? job->TestBool(RIDE) || job->TestBool(ENTERTAINMENT) : job->TestBool(SERVICE);
        float amount = 0.0f;
        // A list value of exactly 0 marks the job as unreachable; an entry without a value is not
        // reported.
        if (!kind || CanSatisfyNeed(object, job, kNeedWork, amount) == 0 || !(amount >= 1.0f) ||
            !IsObjectInInfluence(object, job) || !values || i >= values->size() || (*values)[i] != 0.0f ||
            IsJobCoveredByColleague(object, job->GetId(), StaffJobList::Objects))
        {
            return GameObjectPtr();
        }
        return job;
    };
    // Rides and entertainment go first, and the first hit ends the search, so at most one problem
    // is reported. Only the first three list entries are examined in each pass.
    for (const bool rides : {true, false})
    {
        for (std::size_t i = 0; ids && i < ids->size() && i < 3; ++i)
        {
            if (const GameObjectPtr job = blocked(i, rides))
            {
                std::int32_t count = 0;
                ReportStaffProblem(object, rides ? "blockedride" : "blockedservice", job, maximum, count);
                return;
            }
        }
    }
    PostStaffHappy(object, maximum);
}
