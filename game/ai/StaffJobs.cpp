// The player's job requests (which member of this controller goes) and whether a colleague
// already has a job among its own.
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "game/ai/NavigationController.h"
#include "game/ai/StaffAIController.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

namespace
{
struct StaffJobListKeys
{
    KeyId ids;
    KeyId values;
};

StaffJobListKeys StaffJobKeysOf(StaffJobList list)
{
    if (list == StaffJobList::Animals)
    {
        return {LISTWORKACTOR, LISTWORKACTORVALUE};
    }
    return {NeedCodes::GetKey(NeedKey::List, StaffAIController::kNeedWork),
            NeedCodes::GetKey(NeedKey::ListValue, StaffAIController::kNeedWork)};
}

// The value beside the first entry of the id; a value list shorter than the id list has no entry
// there.
bool FindStaffJobValue(GameObject& staff, const StaffJobListKeys& keys, std::uint32_t jobId, float& value)
{
    const auto* ids = FindValue<VariableMap::ULongList>(staff, keys.ids);
    if (!ids)
    {
        return false;
    }
    for (std::size_t i = 0; i < ids->size(); ++i)
    {
        if ((*ids)[i] == jobId)
        {
            const auto* values = FindValue<VariableMap::FloatList>(staff, keys.values);
            if (!values || i >= values->size())
            {
                return false;
            }
            value = (*values)[i];
            return true;
        }
    }
    return false;
}

// Some entry of the id has a value above 0 beside it (a colleague may list a job twice).
bool ListsStaffJobWithValue(GameObject& staff, const StaffJobListKeys& keys, std::uint32_t jobId)
{
    const auto* ids = FindValue<VariableMap::ULongList>(staff, keys.ids);
    const auto* values = ids ? FindValue<VariableMap::FloatList>(staff, keys.values) : nullptr;
    if (!values)
    {
        return false;
    }
    const std::size_t count = std::min(ids->size(), values->size());
    for (std::size_t i = 0; i < count; ++i)
    {
        if ((*ids)[i] == jobId && (*values)[i] > 0.0f)
        {
            return true;
        }
    }
    return false;
}
} // namespace

void StaffAIController::FindJobTarget(GameObjectPtr& staff, const GameObjectPtr& job, AnimCode animation)
{
    staff = GameObjectPtr();
    if (!job)
    {
        return;
    }
    const auto* place = FindValue<VariableMap::Position>(*job, POSITION);
    if (!place)
    {
        return;
    }
    const PathPosition jobPlace = *place;
    GameObjectManager* objects = GAMEOBJECTMANAGER();
    GameObjectPtr best;
    float bestScore = -1.0f;
    for (const std::uint32_t id : GetObjectIds())
    {
        if (id == 0)
        {
            break;
        }
        GameObjectPtr candidate;
        if (!objects->GetObject(id, candidate) || !candidate)
        {
            continue;
        }
        float score = 0.0f;
        // Strictly better only: of equal ratings the member attached first keeps the job.
        if (RateJobTarget(candidate, job, static_cast<float>(animation), score) && score > bestScore &&
            IsCellInInfluence(candidate, jobPlace))
        {
            best = std::move(candidate);
            bestScore = score;
        }
    }
    // Only the best is asked: a worse member that could get there is not sent instead.
    float pathLength = 0.0f;
    if (best && NavigationController::CanReachInteractor(best, job, animation, pathLength, false))
    {
        staff = std::move(best);
    }
}

bool StaffAIController::IsJobCoveredByColleague(const GameObjectPtr& staff, std::uint32_t jobId, StaffJobList list)
{
    if (!staff)
    {
        return false;
    }
    const auto* kind = FindValue<VariableMap::String>(*staff, KIND);
    if (!kind || kind->empty())
    {
        return false;
    }
    const StaffJobListKeys keys = StaffJobKeysOf(list);
    const std::uint32_t self = staff->GetId();
    for (GameObject* colleague : GAMEOBJECTMANAGER()->GetFlaggedObjectList(STAFF))
    {
        if (colleague->GetId() == self || !colleague->TestBool(ACTIVE))
        {
            continue;
        }
        const auto* colleagueKind = FindValue<VariableMap::String>(*colleague, KIND);
        if (colleagueKind && *colleagueKind == *kind && ListsStaffJobWithValue(*colleague, keys, jobId))
        {
            return true;
        }
    }
    return false;
}

float StaffAIController::JobListValue(const GameObjectPtr& staff, std::uint32_t jobId, StaffJobList list)
{
    float value = 0.0f;
    if (!staff || !FindStaffJobValue(*staff, StaffJobKeysOf(list), jobId, value))
    {
        return 0.0f;
    }
    return value;
}
