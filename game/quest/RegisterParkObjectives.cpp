/*
 * Connects thirteen objective classes to the quest factory, each under its own keyword code. Only
 * the address of the static Create function is handed over, so no objective is built here. The
 * factory can later turn a code into an objective without knowing the classes.
 */
#include "game/quest/RegisterParkObjectives.h"

#include "base/quest/QuestFactory.h"
#include "game/quest/AmountReached.h"
#include "game/quest/AnimalNeedSatisfaction.h"
#include "game/quest/Animals.h"
#include "game/quest/Births.h"
#include "game/quest/HappyAnimals.h"
#include "game/quest/HappySpecies.h"
#include "game/quest/HappyVisitors.h"
#include "game/quest/PlantNeedSatisfaction.h"
#include "game/quest/SatisfactionReached.h"
#include "game/quest/SkillIsSet.h"
#include "game/quest/StaffEmployed.h"
#include "game/quest/VisitorNeedSatisfaction.h"
#include "game/quest/Visitors.h"

// Has to run before the factory is asked for one of these objectives. Code and creator must come
// from the same class: AmountReached, for example, stores the same kKeywordCode in its objects, so
// a mixed pair would build an objective that reports a different code from the one requested. A
// new class needs both members and a line here.
void RegisterParkObjectives()
{
    QuestFactory::RegisterObjectiveCreator(AmountReached::kKeywordCode, &AmountReached::Create);
    QuestFactory::RegisterObjectiveCreator(Visitors::kKeywordCode, &Visitors::Create);
    QuestFactory::RegisterObjectiveCreator(Animals::kKeywordCode, &Animals::Create);
    QuestFactory::RegisterObjectiveCreator(SatisfactionReached::kKeywordCode, &SatisfactionReached::Create);
    QuestFactory::RegisterObjectiveCreator(VisitorNeedSatisfaction::kKeywordCode, &VisitorNeedSatisfaction::Create);
    QuestFactory::RegisterObjectiveCreator(AnimalNeedSatisfaction::kKeywordCode, &AnimalNeedSatisfaction::Create);
    QuestFactory::RegisterObjectiveCreator(PlantNeedSatisfaction::kKeywordCode, &PlantNeedSatisfaction::Create);
    QuestFactory::RegisterObjectiveCreator(HappyVisitors::kKeywordCode, &HappyVisitors::Create);
    QuestFactory::RegisterObjectiveCreator(HappySpecies::kKeywordCode, &HappySpecies::Create);
    QuestFactory::RegisterObjectiveCreator(HappyAnimals::kKeywordCode, &HappyAnimals::Create);
    QuestFactory::RegisterObjectiveCreator(Births::kKeywordCode, &Births::Create);
    QuestFactory::RegisterObjectiveCreator(StaffEmployed::kKeywordCode, &StaffEmployed::Create);
    QuestFactory::RegisterObjectiveCreator(SkillIsSet::kKeywordCode, &SkillIsSet::Create);
}
