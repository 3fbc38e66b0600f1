/*
 * Connects the game's quest classes and event handlers to the engine at start. Two constant tables
 * pair type codes with creator functions, and RegisterQuestClasses hands them to QuestFactory.
 * AppQuestSystemInit first sets the quest system's four hooks, then registers the classes, then
 * attaches the handlers for interface events, and last caps the random quest probability. A
 * refused registration ends the start early, with the hooks already set but the interface handlers
 * and the cap not applied.
 */
#include "game/quests/AppQuestSystemInit.h"

#include "base/gui/components/Manager.h"
#include "base/quest/DayChange.h"
#include "base/quest/MonthChange.h"
#include "base/quest/QuestFactory.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/Callback.h"
#include "game/quests/AccountObjectives.h"
#include "game/quests/AmountReached.h"
#include "game/quests/AnimalNeedSatisfaction.h"
#include "game/quests/Animals.h"
#include "game/quests/Births.h"
#include "game/quests/DateObjectives.h"
#include "game/quests/EconomyWeatherCommands.h"
#include "game/quests/FacilityObjectives.h"
#include "game/quests/FixedStateObjectives.h"
#include "game/quests/GuiCommands.h"
#include "game/quests/GuiObjectives.h"
#include "game/quests/HappyAnimals.h"
#include "game/quests/HappySpecies.h"
#include "game/quests/HappyVisitors.h"
#include "game/quests/ItemCommands.h"
#include "game/quests/ItemObjectives.h"
#include "game/quests/MarketCommands.h"
#include "game/quests/MissionCommands.h"
#include "game/quests/ObjectCreationCommands.h"
#include "game/quests/ObjectGetAttractiveness.h"
#include "game/quests/ObjectLinkObjectives.h"
#include "game/quests/ObjectParameterCommands.h"
#include "game/quests/ObjectParameterCompare.h"
#include "game/quests/ObjectPlacementCommands.h"
#include "game/quests/ParkValueObjectives.h"
#include "game/quests/PlantNeedSatisfaction.h"
#include "game/quests/QuestCallbacks.h"
#include "game/quests/SatisfactionReached.h"
#include "game/quests/SelectionObjectives.h"
#include "game/quests/SkillIsSet.h"
#include "game/quests/StaffEmployed.h"
#include "game/quests/SystemCommands.h"
#include "game/quests/VisitorNeedSatisfaction.h"
#include "game/quests/Visitors.h"
#include "game/services/LevelSettings.h"

#include <algorithm>
#include <cstdint>

namespace
{
// One row of the objective table. It holds only a number and a function pointer, so the table
// creates no objective; objects come into being when a creator is called.
struct ObjectiveEntry
{
    // Taken from the class's own constant, which is named kTypeCode in some classes and
    // kKeywordCode in others. The day and month objectives use free constants instead.
    std::int32_t code;
    // The static Create of the same class. Code and creator must belong together: the row for
    // Animals pairs 447 with Animals::Create, and a mismatched pair would still compile but build
    // the wrong objective for that code.
    ObjectiveCreator create;
};

// Kept apart from ObjectiveEntry because commands have their own creator type, so a command cannot
// slip into the objective table unnoticed by the compiler.
struct CommandEntry
{
    std::int32_t code;
    CommandCreator create;
};

// In registration order; the classes later work brings take their places between these.
const ObjectiveEntry kObjectives[] = {
    {GuiPressButton::kTypeCode, &GuiPressButton::Create},
    {GuiContainerState::kTypeCode, &GuiContainerState::Create},
    {ItemEquipped::kTypeCode, &ItemEquipped::Create},
    {ItemUnEquipped::kTypeCode, &ItemUnEquipped::Create},
    {ItemsInInventory::kTypeCode, &ItemsInInventory::Create},
    {ItemPurchased::kTypeCode, &ItemPurchased::Create},
    {ItemFee::kTypeCode, &ItemFee::Create},
    {StaffEmployed::kKeywordCode, &StaffEmployed::Create},
    {SkillIsSet::kKeywordCode, &SkillIsSet::Create},
    {ObjectParameterCompare::kTypeCode, &ObjectParameterCompare::Create},
    {ObjParamCompareExtended::kTypeCode, &ObjParamCompareExtended::Create},
    {ObjectGetAttractiveness::kTypeCode, &ObjectGetAttractiveness::Create},
    {ObjectNearObject::kTypeCode, &ObjectNearObject::Create},
    {ObjectLinked::kTypeCode, &ObjectLinked::Create},
    {ObjectSelected::kTypeCode, &ObjectSelected::Create},
    {IsRing::kTypeCode, &IsRing::Create},
    {ContainsGate::kTypeCode, &ContainsGate::Create},
    {ObjectInStateAndLocation::kTypeCode, &ObjectInStateAndLocation::Create},
    {kDayChangeTypeCode, &DayChange::Create},
    {kMonthChangeTypeCode, &MonthChange::Create},
    {SatisfactionReached::kKeywordCode, &SatisfactionReached::Create},
    {HappyVisitors::kKeywordCode, &HappyVisitors::Create},
    {HappySpecies::kKeywordCode, &HappySpecies::Create},
    {HappyAnimals::kKeywordCode, &HappyAnimals::Create},
    {Births::kKeywordCode, &Births::Create},
    {VisitorNeedSatisfaction::kKeywordCode, &VisitorNeedSatisfaction::Create},
    {AnimalNeedSatisfaction::kKeywordCode, &AnimalNeedSatisfaction::Create},
    {PlantNeedSatisfaction::kKeywordCode, &PlantNeedSatisfaction::Create},
    {AmountReached::kKeywordCode, &AmountReached::Create},
    {Visitors::kKeywordCode, &Visitors::Create},
    {Animals::kKeywordCode, &Animals::Create},
    // The missions' objectives on time, money, books, park level and facilities, and the fixed
    // states.
    {Countdown::kTypeCode, &Countdown::Create},
    {DateReached::kKeywordCode, &DateReached::Create},
    {Deposit::kKeywordCode, &Deposit::Create},
    {ParkValue::kKeywordCode, &ParkValue::Create},
    {ParkAdrenalinLevelReached::kKeywordCode, &ParkAdrenalinLevelReached::Create},
    {ParkLevelReached::kKeywordCode, &ParkLevelReached::Create},
    {Fullfilled::kTypeCode, &Fullfilled::Create},
    {Locked::kTypeCode, &Locked::Create},
    {Test::kTypeCode, &Test::Create},
    {Income::kKeywordCode, &Income::Create},
    {EntranceIncome::kKeywordCode, &EntranceIncome::Create},
    {ServiceProfit::kKeywordCode, &ServiceProfit::Create},
    {OutgoReached::kKeywordCode, &OutgoReached::Create},
    {Profit::kKeywordCode, &Profit::Create},
    {FacilityIncome::kKeywordCode, &FacilityIncome::Create},
    {FacilityProfit::kKeywordCode, &FacilityProfit::Create},
};

// Commands are registered from top to bottom, after all the objectives. A new command class needs
// its header included above and a row here; without the row, RegisterQuestClasses does not make it
// known to the factory.
const CommandEntry kCommands[] = {
    {GuiHighlightButton::kTypeCode, &GuiHighlightButton::Create},
    {GuiSetButtonState::kTypeCode, &GuiSetButtonState::Create},
    {SystemDeleteQuest::kTypeCode, &SystemDeleteQuest::Create},
    {SystemGiveQuest::kTypeCode, &SystemGiveQuest::Create},
    {SetMissionAvailable::kTypeCode, &SetMissionAvailable::Create},
    {SetCategories::kTypeCode, &SetCategories::Create},
    {ObjectSetParameter::kTypeCode, &ObjectSetParameter::Create},
    {GuiSetContainerPos::kTypeCode, &GuiSetContainerPos::Create},
    {ObjectOperation::kTypeCode, &ObjectOperation::Create},
    {SetParkLevel::kTypeCode, &SetParkLevel::Create},
    {SetMaxParkLevel::kTypeCode, &SetMaxParkLevel::Create},
    {GuiOpenInstructionPanel::kTypeCode, &GuiOpenInstructionPanel::Create},
    {GuiOpenMenu::kTypeCode, &GuiOpenMenu::Create},
    {ObjectCreate::kTypeCode, &ObjectCreate::Create},
    {ObjectDestroy::kTypeCode, &ObjectDestroy::Create},
    {ObjectLink::kTypeCode, &ObjectLink::Create},
    {ObjectEnterLocation::kTypeCode, &ObjectEnterLocation::Create},
    {IntroduceDisease::kTypeCode, &IntroduceDisease::Create},
    {UserAddObject::kTypeCode, &UserAddObject::Create},
    {MarketOperation::kTypeCode, &MarketOperation::Create},
    {MarketAddObject::kTypeCode, &MarketAddObject::Create},
    {MarketSetEnabled::kTypeCode, &MarketSetEnabled::Create},
    {MarketSetDisposal::kTypeCode, &MarketSetDisposal::Create},
    {SetLockedParkLevel::kTypeCode, &SetLockedParkLevel::Create},
    {ItemGive::kTypeCode, &ItemGive::Create},
    {ItemEquip::kTypeCode, &ItemEquip::Create},
    {UnlockAchievement::kTypeCode, &UnlockAchievement::Create},
    // The missions' commands on money and weather and the mission flow.
    {SystemEcoSimSetDeposit::kTypeCode, &SystemEcoSimSetDeposit::Create},
    {SystemEcoSimTransaction::kTypeCode, &SystemEcoSimTransaction::Create},
    {SystemWeatherSim::kTypeCode, &SystemWeatherSim::Create},
    {RestartMission::kTypeCode, &RestartMission::Create},
    {NextMission::kTypeCode, &NextMission::Create},
};
} // namespace

// Registers both tables and returns true only if the factory accepts every row. Rows accepted
// before a refusal are not taken back, so after false the factory may hold part of the classes.
bool RegisterQuestClasses()
{
    for (const ObjectiveEntry& entry : kObjectives)
    {
        // The first refusal ends the whole registration: if the third objective is refused, the
        // first two stay registered, and neither the remaining objectives nor any command is
        // tried.
        if (!QuestFactory::RegisterObjectiveCreator(entry.code, entry.create))
        {
            return false;
        }
    }
    // Reached only when all objectives were accepted.
    for (const CommandEntry& entry : kCommands)
    {
        if (!QuestFactory::RegisterCommandCreator(entry.code, entry.create))
        {
            return false;
        }
    }
    return true;
}

// Needs the quest system, the interface manager and the level settings to exist already, since
// their pointers are used without a test. The result is false only when the registration fails.
bool AppQuestSystemInit()
{
    QuestSystem* quests = QUESTSYSTEM();
    // The four hooks are plain function pointers. Assigning them again at a later start simply
    // overwrites the same values, so no handler is added twice.
    quests->OnQuestCompleted = &OnQuestCompleted;
    quests->OnQuestProgress = &OnQuestProgress;
    quests->OnQuestGiven = &OnQuestGiven;
    quests->OnQuestAborted = &OnQuestAborted;

    // The factory's registries are emptied with the singletons: the game registers at each start.
    if (!RegisterQuestClasses())
    {
        // Leaves before the interface is touched, so button and container events get no quest
        // handlers from this start.
        return false;
    }

    gui::Manager* manager = gui::GUIMANAGER();
    // The manager takes ownership of the new callback, and reset drops the one held before.
    // Repeating the start therefore replaces the handler instead of stacking a second one. The
    // template arguments must match the handler's signature, here two strings and no result.
    manager->onButtonClicked.reset(
        NewCallback<FunctionCallback2Param<void, const std::string&, const std::string&>>(&OnGuiButtonPressed));
    // Showing and hiding have separate callbacks, each passing one string, so a container
    // objective can be told of both changes.
    manager->onContainerShown.reset(
        NewCallback<FunctionCallback1Param<void, const std::string&>>(&OnGuiContainerShown));
    manager->onContainerHidden.reset(
        NewCallback<FunctionCallback1Param<void, const std::string&>>(&OnGuiContainerHidden));

    LevelSettings* settings = LEVELSETTINGS();
    // Lowers the setting to the maximum when it is above it and leaves smaller values alone: with
    // a maximum of 0.5, for example, 0.8 would become 0.5 and 0.2 would stay. The cap applies to
    // the value present now, so settings written after this call are not limited by it.
    settings->randomQuestsProbability =
        std::min(settings->randomQuestsProbability, LevelSettings::kMaxRandomQuestProbability);
    return true;
}
