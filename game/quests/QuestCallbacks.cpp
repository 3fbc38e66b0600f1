/*
 * Carries quest events to the player's screens and GUI events to the quest system. The quest
 * callbacks take a handle, refuse a null one and then update the quest list, instruction panel or
 * message log. The GUI callbacks wrap their names in a short-lived objective event and dispatch
 * it. FindQuestTargetObject goes the other way and asks a quest's objectives for an object in the
 * world.
 */
#include "game/quests/QuestCallbacks.h"

#include "base/Application/Application.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/quest/Objective.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "game/economy/UserManager.h"
#include "game/quests/GuiObjectives.h"
#include "game/screens/GuiAvatarStatusQuestlist.h"
#include "game/screens/GuiInstructionPanel.h"
#include "game/services/MessageSystem.h"

namespace
{
// The quest kind "optional", whose text never opens the instruction panel.
constexpr std::int32_t kOptionalQuestKind = 15;
constexpr const char* kMainMenuState = "mainmenu";

// Without an application the answer is false, so OnQuestGiven then carries on as if in the game.
bool InMainMenu()
{
    const Application* application = GetApplication();
    return application && application->GetCurrentStateName() == kMainMenuState;
}
} // namespace

bool OnQuestCompleted(QuestHandle quest)
{
    if (!quest)
    {
        return false;
    }
    USERMANAGER()->RemoveQuestById(quest->id, false);
    return true;
}

bool OnQuestProgress(QuestHandle quest)
{
    if (!quest)
    {
        return false;
    }
    UpdateAvatarQuestListEntries();
    return true;
}

bool OnQuestAborted(QuestHandle quest)
{
    if (!quest)
    {
        return false;
    }
    GUIINSTRUCTIONPANEL()->ShowInstruction(L"");
    USERMANAGER()->RemoveQuestById(quest->id, false);
    return true;
}

void OnQuestGiven(QuestHandle quest)
{
    // The null test stands first because the visibility test reads through the handle.
    if (!quest || InMainMenu() || !quest->visible)
    {
        return;
    }
    const std::wstring text = quest->GetTextW();
    // One of the two outputs is used, not both: a quest of kind 15 with text and news gives just
    // the message, another kind with both gives just the panel text.
    if (!text.empty() && quest->kind != kOptionalQuestKind)
    {
        GUIINSTRUCTIONPANEL()->ShowInstruction(text);
    }
    else if (!quest->newsText.empty())
    {
        MESSAGESYSTEM()->AddQuestMessage(quest->newsText, static_cast<std::uint32_t>(quest->id),
                                         static_cast<std::uint32_t>(quest->kind));
    }
}

void OnGuiButtonPressed(const std::string& buttonName, const std::string& buttonLayer)
{
    // The event lives on the stack and ends with this call, so its address must not be kept after
    // the dispatch.
    GuiPressButton event(buttonName, buttonLayer);
    QUESTSYSTEM()->DispatchObjectiveEvent(&event);
}

void OnGuiContainerShown(const std::string& containerName)
{
    GuiContainerState event(containerName, true);
    QUESTSYSTEM()->DispatchObjectiveEvent(&event);
}

void OnGuiContainerHidden(const std::string& containerName)
{
    GuiContainerState event(containerName, false);
    QUESTSYSTEM()->DispatchObjectiveEvent(&event);
}

std::uint32_t FindQuestTargetObject(std::int32_t questId)
{
    QuestHandle quest;
    if (!QUESTSYSTEM()->FindQuest(questId, quest) || !quest)
    {
        return 0;
    }
    for (Objective* objective : quest->GetObjectives())
    {
        // A null objective counts as id 0, which stands for no object. An object that fails the
        // tests below does not end the search; the next objective is asked.
        const std::uint32_t id = objective ? objective->FindObject() : 0;
        GameObjectPtr object;
        if (id != 0 && GAMEOBJECTMANAGER()->GetObject(id, object) && object && object->TestBool(ACTIVE) &&
            !object->TestBool(CAMERA))
        {
            return id;
        }
    }
    return 0;
}
