/*
 * Picks the outlet from the quest's kind, with the quest's name serving as the instruction, the
 * language key or the message. The notice and message branches first select the "quest" folder on
 * the shared language object, and nothing here sets it back.
 */
#include "game/economy/UserQuestAnnouncement.h"

#include "base/Application/LanguageImpl.h"
#include "base/audio/AudioSystem.h"
#include "base/quest/Quest.h"
#include "game/economy/EconomyHooks.h"
#include "game/screens/ApplyMessageText.h"
#include "game/screens/GuiInstructionPanel.h"
#include "game/screens/GuiNotice.h"

void AnnounceUserQuest(Quest& quest)
{
    switch (quest.kind)
    {
    case kQuestKindTutorial:
        GUIINSTRUCTIONPANEL()->ShowInstruction(quest.name);
        break;
    case kQuestKindNotice:
    {
        GuiNotice* notice = GUINOTICE();
        // Cleared before the new entry is applied, so nothing of an earlier notice is mixed into
        // this one.
        notice->Clear();
        LanguageImpl* language = LANGUAGE();
        language->SelectFolder(L"quest");
        // A copy: the language answers misses in one shared entry.
        const LanguageEntry text = language->GetText(quest.name);
        GuiNoticeEntry entry("quest");
        quest.GetIcon(entry.iconName, entry.iconFolder);
        ApplyMessageText(*notice, entry, text.textual);
        // An audio value that merely repeats the quest's name counts as no recording.
        if (!text.audio.empty() && text.audio != quest.name)
        {
            AUDIOSYSTEM()->PlaySoundPath(text.audio, AudioSystem::kSoundFileSpeech, 1.0f);
        }
        break;
    }
    case kQuestKindMessage:
        LANGUAGE()->SelectFolder(L"quest");
        EconomyAddPlayerMessage(quest.name);
        break;
    default:
        break;
    }
}
