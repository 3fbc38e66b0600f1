/*
 * Hands the quest factory a creator function for each park objective, filed under the keyword code
 * that the class itself declares. No objective is made here; just codes and function pointers are
 * passed on.
 */
#include "game/quests/RegisterParkObjectives.h"

#include "base/quest/QuestFactory.h"
#include "game/quests/AmountReached.h"
#include "game/quests/AnimalNeedSatisfaction.h"
#include "game/quests/Animals.h"
#include "game/quests/Births.h"
#include "game/quests/HappyAnimals.h"
#include "game/quests/HappySpecies.h"
#include "game/quests/HappyVisitors.h"
#include "game/quests/PlantNeedSatisfaction.h"
#include "game/quests/SatisfactionReached.h"
#include "game/quests/SkillIsSet.h"
#include "game/quests/StaffEmployed.h"
#include "game/quests/VisitorNeedSatisfaction.h"
#include "game/quests/Visitors.h"

// A new objective of this group needs its header above and a line here. The code is the one thing
// that tells the creators apart in these calls, so each class needs a kKeywordCode of its own.
void RegisterParkObjectives()
{
    QuestFactory::RegisterObjectiveCreator(AmountReached::kKeywordCode, &AmountReached::Create);
    QuestFactory::RegisterObjectiveCreator(Visitors::kKeywordCode, &Visitors::Create);
    QuestFactory::RegisterObjectiveCreator(Animals::kKeywordCode, &Animals::Create);
    QuestFactory::RegisterObjectiveCreator(SatisfactionReached::kKeywordCode, &SatisfactionReached::Create);
    QuestFactory::RegisterObjectiveCreator(VisitorNeedSatisfaction::kKeywordCode, &VisitorNeedSatisfaction::Create);
    QuestFactory::RegisterObjectiveCreator(AnimalNeedSatisfaction::kKeywordCode, &AnimalNeedSatisfaction::Create);
    // For example, this files PlantNeedSatisfaction::Create under 444; when called, it returns an
    // object made with new whose parameters are already initialised.
    QuestFactory::RegisterObjectiveCreator(PlantNeedSatisfaction::kKeywordCode, &PlantNeedSatisfaction::Create);
    QuestFactory::RegisterObjectiveCreator(HappyVisitors::kKeywordCode, &HappyVisitors::Create);
    QuestFactory::RegisterObjectiveCreator(HappySpecies::kKeywordCode, &HappySpecies::Create);
    QuestFactory::RegisterObjectiveCreator(HappyAnimals::kKeywordCode, &HappyAnimals::Create);
    QuestFactory::RegisterObjectiveCreator(Births::kKeywordCode, &Births::Create);
    QuestFactory::RegisterObjectiveCreator(StaffEmployed::kKeywordCode, &StaffEmployed::Create);
    QuestFactory::RegisterObjectiveCreator(SkillIsSet::kKeywordCode, &SkillIsSet::Create);
}
