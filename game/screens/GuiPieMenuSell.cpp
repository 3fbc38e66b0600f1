/*
 * Sells objects from the pie menu and counts happy young polar bears towards an achievement.
 * Execute tests the target again, advances the statistic while the target can still be read, and
 * only then has the focused and selected objects deleted. The statistic looks at the target alone,
 * whatever else is sold with it.
 */
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/screens/GuiPieMenuObjectActions.h"
#include "game/screens/GuiPieMenuTerms.h"
#include "game/screens/ScreensHooks.h"

#include <string>

namespace
{
constexpr char kPolarBearAchievement[] = "polarbear_disseminator";
constexpr char kPolarBearBabiesStat[] = "selled_polarbear_babies";

// A young polar bear that is happy (satisfaction at least 1).
bool IsHappyPolarBearBaby(const GameObjectPtr& object)
{
    const std::string* kind = object->HasString(KIND) ? object->StringAt(KIND) : nullptr;
    // An animal that can breed counts as grown up and is ruled out, as is an object without a
    // kind.
    if (!kind || *kind != "polarbear" || CommandCanAnimalBreed(object))
    {
        return false;
    }
    return object->HasFloat(SATISFACTION) && *object->FloatAt(SATISFACTION) >= 1.0f;
}

void AdvancePolarBearStatistic(const GameObjectPtr& object)
{
    if (CommandIsAchievementUnlocked(kPolarBearAchievement) || !IsHappyPolarBearBaby(object))
    {
        return;
    }
    std::int32_t count = 0;
    // Progress is reported only when the count was both read and written. A stored 4 is written
    // back as 5, and 5 is reported against the goal.
    if (!CommandGetAchievementStatInt(kPolarBearBabiesStat, count) ||
        !CommandSetAchievementStatInt(kPolarBearBabiesStat, count + 1))
    {
        return;
    }
    CommandIndicateAchievementProgress(kPolarBearAchievement, static_cast<std::uint32_t>(count + 1),
                                       GuiPieMenuSell::kPolarBearBabiesGoal);
}
} // namespace

bool GuiPieMenuSell::IsApplicable(GameObjectPtr object)
{
    using namespace pie_terms;
    if (!object || !CommandIsDisposalEnabled() || !CommandCanRemoveObject(object))
    {
        return false;
    }
    // For a vehicle RIDE alone decides: one with RAIL but without RIDE is refused here, although
    // RAIL is in the list below.
    if (IsSet(object, VEHICLE))
    {
        return IsSet(object, RIDE);
    }
    return IsAnySet(object, {ANIMAL, ANIMALDEVICE, PLANT, SERVICE, RIDE, ENTERTAINMENT, DECORATION, GATE, RAIL, SHIT,
                             JAMBLESSRAIL, FENCE});
}

void GuiPieMenuSell::Execute()
{
    const GameObjectPtr target = GetTargetObject();
    if (!target || !IsApplicable(target))
    {
        return;
    }
    AdvancePolarBearStatistic(target);
    // What is in focus and what is selected is sold; the target only as one of these.
    CommandDeleteFocusedObjects();
    CommandDeleteSelectedObjects();
}
