/*
 * Judges lawn and plants as watering jobs by the irrigation of the ground under them, and raises
 * that irrigation while the gardener works. CanSatisfyNeed rates candidates, RateJobTarget rates a
 * target the player picked, and ApplyWork does the watering; the three share the job's CELL, the
 * matching skill check and CellIrrigation. What ApplyWork writes is therefore what later ratings
 * read. UpdateStatusMessages asks CanSatisfyNeed again to find plants worth a complaint.
 */
#include "game/ai/GardenerAIController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/terrain/GroundGrid.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/ai/StaffSkills.h"
#include "game/objects/AppGameObjectNeeds.h"

#include <cmath>
#include <vector>

namespace
{
constexpr float kGardenerLawnLimit = 0.25f;
constexpr float kGardenerPlantLimit = 0.5f;

bool GardenerIsLawn(const GameObjectPtr& job)
{
    return job->GetId() == GardenerAIController::kLawnObjectId;
}

// A job without a CELL gives -1, which CellIrrigation turns into null, so callers need one null
// test for both cases.
std::int32_t GardenerJobCell(const GameObjectPtr& job)
{
    const std::int32_t* cell = FindValue<VariableMap::Int>(*job, CELL);
    return cell ? *cell : -1;
}

// The skill the job needs: lawn or plant; null for anything else.
const char* GardenerSkillFor(const GameObjectPtr& job)
{
    if (GardenerIsLawn(job))
    {
        return "irrigategras";
    }
    return job->TestBool(PLANT) ? "irrigateplant" : nullptr;
}
} // namespace

// The pointer leads into the surface grid itself, so a write through it changes the terrain.
float* GardenerAIController::CellIrrigation(std::int32_t cell)
{
    if (!SingletonExists<TerrainImpl>())
    {
        return nullptr;
    }
    Grid<SurfaceData>& surfaces = TERRAIN()->GetGroundGrid().Surfaces();
    return cell >= 0 && surfaces.Contains(cell) ? &surfaces[cell].irrigation : nullptr;
}

AnimCode GardenerAIController::CanSatisfyNeed(const GameObjectPtr& object, const GameObjectPtr& interactor, NeedCode,
                                              float& amount)
{
    amount = 0.0f;
    if (!object || !interactor)
    {
        return 0;
    }
    const float* water = CellIrrigation(GardenerJobCell(interactor));
    if (GardenerIsLawn(interactor))
    {
        if (water && *water < kGardenerLawnLimit && HasActiveSkill(object, "irrigategras"))
        {
            // Irrigation 0.1 gives 0.9. At 0.25 or above, or without the skill, the amount stays 0
            // while 305 is still returned: the lawn remains a watering job that needs nothing now.
            amount = 1.0f - *water;
        }
        return kAnimIrrigate;
    }
    if (interactor->TestBool(PLANT) && interactor->TestBool(ACTIVE))
    {
        if (water && *water < kGardenerPlantLimit && HasActiveSkill(object, "irrigateplant"))
        {
            const float* dryness = FindValue<VariableMap::Float>(*interactor, DEHYDRATION);
            // Irrigation 0.2 and DEHYDRATION 0.3 give 8 + 30 = 38. A plant without dehydration on
            // ground just below 0.5 still gets about 5, so plants outrank lawn, whose amount is at
            // most 1 for irrigation from 0 up.
            amount = (1.0f - *water) * 10.0f + (dryness ? *dryness : 0.0f) * 100.0f;
        }
        return kAnimIrrigate;
    }
    return 0;
}

bool GardenerAIController::RateJobTarget(const GameObjectPtr& object, const GameObjectPtr& target, float value,
                                         float& score)
{
    score = 0.0f;
    // The value carries an animation code as a float. NaN and infinity are sorted out before the
    // cast, because converting them to an integer is undefined.
    if (!object || !target || !std::isfinite(value) || static_cast<AnimCode>(value) != kAnimIrrigate)
    {
        return false;
    }
    const char* skill = GardenerSkillFor(target);
    const float* water = CellIrrigation(GardenerJobCell(target));
    if (!skill || !water || !HasActiveSkill(object, skill))
    {
        return false;
    }
    // The player sends a gardener to lawn that is not full, but to a plant only on dry ground.
    const bool wanted = GardenerIsLawn(target) ? *water < 1.0f : *water <= 0.0f;
    if (!wanted)
    {
        return false;
    }
    score = JobListValue(object, target->GetId(), StaffJobList::Objects);
    return true;
}

bool GardenerAIController::ApplyWork(const GameObjectPtr& object, const GameObjectPtr& job)
{
    const AnimCode* animation = object ? FindValue<VariableMap::AnimCode>(*object, ANIMATION) : nullptr;
    if (!job || !animation || *animation != kAnimIrrigate)
    {
        return false;
    }
    const char* skill = GardenerSkillFor(job);
    const std::int32_t cell = GardenerJobCell(job);
    if (!skill || !HasActiveSkill(object, skill) || !CellIrrigation(cell))
    {
        return false;
    }
    const float* speedValue = FindValue<VariableMap::Float>(*object, NeedCodes::GetKey(NeedKey::Speed, kNeedWater));
    const float speed = speedValue ? *speedValue : 0.0f;
    // Without a positive watering speed the block would never fill and the gardener would stay.
    if (!std::isfinite(speed) || !(speed > 0.0f))
    {
        LogConsoleFormat(LOGSOURCE(), L"GardenerAI: gardener # has no positive watering speed (#)", object->GetId(),
                         speed);
        return false;
    }
    const float step = speed * GetUpdateTimeStep();
    // The existing neighbours (none beyond the terrain's border), then the cell itself.
    const IAPGrid2D& map = TERRAIN()->GetGroundGrid().Surfaces().Map();
    // Room for eight neighbours and the cell itself. A negative index is written but not counted,
    // so the next neighbour overwrites it; in a corner with three neighbours, count ends at 4.
    std::int32_t block[9];
    int count = 0;
    for (std::int32_t direction = 0; direction < 8; ++direction)
    {
        block[count] = map.NeighbourIndex(direction, cell % map.m_Width, cell / map.m_Width);
        count += block[count] >= 0 ? 1 : 0;
    }
    block[count++] = cell;
    bool done = true;
    for (int i = 0; i < count; ++i)
    {
        float* water = CellIrrigation(block[i]);
        // Full cells are skipped and don't hold up the job; the negated comparison also skips NaN.
        if (!water || !(*water < 1.0f))
        {
            continue;
        }
        *water += step;
        // With a step of 0.1, 0.95 is capped at 1, while 0.3 rises to 0.4 and keeps the gardener
        // here for another update.
        if (*water >= 1.0f)
        {
            *water = 1.0f;
        }
        else
        {
            done = false;
        }
    }
    return !done;
}

void GardenerAIController::EquipItems(const GameObjectPtr& object, AnimCode animation)
{
    const bool watering = animation == kAnimIrrigate;
    EquipStaffTools(object, watering ? "rucksack_jerrycan" : "", watering ? "watergun" : "", "GardenerAI");
}

void GardenerAIController::UpdateStatusMessages(const GameObjectPtr& object, std::int32_t maximum)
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
    for (std::size_t i = 0; ids && i < ids->size() && i < 3; ++i)
    {
        const GameObjectPtr plant = manager->ObjectOrNull((*ids)[i]);
        float amount = 0.0f;
        // A reportable plant needs water, lies in the gardener's influence, is rated exactly 0 in
        // the work list and is not covered by a colleague. The ids and ratings are parallel lists,
        // so an entry without a rating is passed over.
        if (!plant || CanSatisfyNeed(object, plant, kNeedWork, amount) == 0 || !(amount > 0.5f) ||
            !plant->TestBool(PLANT) || !IsObjectInInfluence(object, plant) || !values || i >= values->size() ||
            (*values)[i] != 0.0f || IsJobCoveredByColleague(object, plant->GetId(), StaffJobList::Objects))
        {
            continue;
        }
        if (ReportStaffProblem(object, "blockedplant", plant, maximum, count))
        {
            return;
        }
    }
    PostStaffHappy(object, maximum);
}
