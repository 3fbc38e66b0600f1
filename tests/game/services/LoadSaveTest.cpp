/*
 * Saves one quest to a file, packed and then plain, and loads each file into a new Quest to
 * compare the fields. The quest comes from the quest system; LOADSAVE writes it and XMLDocument
 * opens both forms in the same way. SaveToFile also sets the location on the quest it is given.
 */
#include "QuestFixture.h"
#include "TestQuestClasses.h"

#include "base/quest/Quest.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/XMLDocument.h"
#include "game/services/LoadSaveImpl.h"

#include <gtest/gtest.h>

TEST_F(QuestFixture, ALocationsQuestIsSavedIntoAFileOfItsOwn)
{
    WriteQuest("told", QuestXml("<text.st>story</text.st><timetolive.l>60</timetolive.l>" +
                                ListXml("objectivelist", 1, ObjectiveXml("obj0")) +
                                ListXml("postcommandlist", 1, CommandXml("post0", "end", "", true))));
    StartQuestSystem();
    const std::int32_t id = QUESTSYSTEM()->LoadQuestFile(L"told", L"u", false, L"");
    ASSERT_EQ(id, 1);
    QuestHandle quest;
    ASSERT_TRUE(QUESTSYSTEM()->FindQuest(id, quest));

    for (const bool packed : {true, false})
    {
        SCOPED_TRACE(packed ? "packed" : "plain");
        LOADSAVE()->compress = packed;
        const std::wstring path = folder.ProgramPath() + L"\\saved.qst";
        ASSERT_TRUE(LOADSAVE()->SaveToFile(path, quest, "stable", true));
        EXPECT_EQ(quest->assignedLocation, "stable");
        EXPECT_EQ(folder.Read("saved.qst").rfind("COMP", 0) == 0, packed);

        XMLDocument document;
        ASSERT_TRUE(document.Open(path, XMLDocument::kRead));
        ASSERT_TRUE(document.Enter("quest"));
        // Starts without a name and with another id, so the values compared below must come from
        // the file.
        QuestHandle loaded(new Quest(L"", 9));
        ASSERT_TRUE(loaded->Load(&document, true));
        EXPECT_EQ(loaded->name, L"told");
        EXPECT_EQ(loaded->text, "story");
        // The quest was written with a time to live of 60, which is held as 60 * 50 = 3000.
        EXPECT_EQ(loaded->timeToLive, 3000);
        EXPECT_EQ(loaded->assignedLocation, "stable");
        EXPECT_EQ(loaded->GetObjectives().size(), 1u);
        ASSERT_EQ(loaded->GetPostCommands().size(), 1u);
        EXPECT_TRUE(loaded->GetPostCommands()[0]->m_bExecuteOnLoad);
    }
    EXPECT_FALSE(LOADSAVE()->SaveToFile(folder.ProgramPath() + L"\\none.qst", QuestHandle(), "x", true));
    // Two saves and the refused one: the message is also written for an empty handle.
    EXPECT_EQ(CountConsole(L"LoadSave: Save quests to file '"), 3);
}
