// The campaign's quests as the game ships them: loaded from the bundled quest folder through the
// quest factory, each target of the third mission is the class and the figures the file names,
// each target's text is made from the bundled English labels (no label left raw, no place-holder
// left unfilled), and each mission's time limit offers a restart and its completion the next
// mission of the access table, the last one the way home.
#include "ParkObjectiveFixture.h"

#include "base/Application/LanguageImpl.h"
#include "base/quest/Objective.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestFactory.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/StringConvert.h"
#include "game/quests/AnimalNeedSatisfaction.h"
#include "game/quests/Animals.h"
#include "game/quests/Births.h"
#include "game/quests/HappyVisitors.h"
#include "game/quests/ItemCommands.h"
#include "game/quests/ItemObjectives.h"
#include "game/quests/MarketCommands.h"
#include "game/quests/MissionCommands.h"
#include "game/quests/ObjectPlacementCommands.h"
#include "game/quests/PlantNeedSatisfaction.h"
#include "game/quests/StaffEmployed.h"
#include "game/quests/SystemCommands.h"
#include "game/quests/VisitorNeedSatisfaction.h"
#include "game/quests/Visitors.h"
#include "game/screens/LevelAccessRecords.h"
#include "game/services/LevelAccess.h"

#include "tests/support/BundledDataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <typeinfo>

namespace
{
// Replaces the small label set of the park fixture with the game's own English texts and starts
// the quest system on the shipped init folder, so the tests below fail when a quest file, a label
// or a command class no longer fit together. The order in SetUp counts: the text file must be
// written before the language is selected. A fatal failure in SetUp keeps the test body from
// running.
class BundledMissionQuest : public ParkObjectiveFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, since the steps below write into its folder and replace the
        // language it has set.
        ParkObjectiveFixture::SetUp();
        // The bundled English in place of the fixture's own labels.
        const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
        // The path starts from the source folder named by the environment, or from the working
        // directory when the variable is not set, and climbs three levels to reach the data
        // folder.
        std::ifstream in(std::filesystem::path(source ? source : ".") / ".." / ".." / ".." / "data" / "text" /
                             "en.txt.utf8",
                         std::ios::binary);
        ASSERT_TRUE(in);
        // The shipped text is stored as UTF-8, while the language is loaded from a UTF-16 file, so
        // it is converted into the fixture's folder under the name en.txt.
        folder.WriteUtf16("text/en.txt", ToWide(std::string((std::istreambuf_iterator<char>(in)), {})));
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {folder.ProgramPath() + L"\\text"}, false));
        ASSERT_TRUE(QUESTSYSTEM()->Initialize({BundledDataFolder() + L"\\init"}, false));
    }
};

// What one objective of the quest must turn out to be. The label is the raw key that must not show
// up in the finished text, and the parameters are compared as formatted text. An empty map means
// that the figures are checked on the class's own members instead.
struct MissionTarget
{
    std::int32_t code;
    const wchar_t* label;
    std::map<std::string, std::wstring> parameters;
};
} // namespace

TEST_F(BundledMissionQuest, LoadsEveryTargetWithItsClassAndFigures)
{
    // The load gives an id, with 0 for failure, and the quest is then fetched by that id among the
    // active ones.
    const std::int32_t id = QUESTSYSTEM()->LoadQuestFile(L"mission3", L"player", false, L"");
    ASSERT_NE(id, 0);
    const QuestHandle quest = Active(id);
    ASSERT_TRUE(quest);
    const std::vector<Objective*>& objectives = quest->GetObjectives();

    // The entries follow the order of the quest file, since they are matched by position. Moving a
    // target in the file means moving it here and adjusting the indices used after the loop.
    const MissionTarget targets[] = {
        {Visitors::kKeywordCode, L"parklevel_visitors", {{"value", L"40"}}},
        {Animals::kKeywordCode, L"parklevel_animals", {{"value", L"8"}, {"objectkind", L"all"}}},
        {HappyVisitors::kKeywordCode, L"happyvisitors", {{"value", L"15"}, {"attractiveness", L"0"}}},
        {Births::kKeywordCode, L"births", {{"value", L"2"}, {"objectkind", L"lion"}}},
        {StaffEmployed::kKeywordCode, L"staffemployed", {{"value", L"1"}, {"objectname", L"zookeeper"}}},
        {VisitorNeedSatisfaction::kKeywordCode, L"needsatisfaction", {}},
        {AnimalNeedSatisfaction::kKeywordCode, L"animalneedsatisfaction", {}},
        {PlantNeedSatisfaction::kKeywordCode, L"plantneedsatisfaction", {}},
    };
    // Fatal, because the loop indexes the table with the positions of the quest's objectives and
    // must not run past its end.
    ASSERT_EQ(objectives.size(), std::size(targets));
    for (std::size_t i = 0; i < objectives.size(); ++i)
    {
        SCOPED_TRACE(i);
        Objective* objective = objectives[i];
        ASSERT_TRUE(objective);
        EXPECT_EQ(objective->GetEffectiveKeywordCode(), targets[i].code);
        for (const auto& [name, value] : targets[i].parameters)
        {
            const ObjectiveParameter* parameter = objective->FindParameter(name);
            ASSERT_TRUE(parameter) << name;
            EXPECT_EQ(parameter->FormatValue(), value) << name;
        }
        // A label that was not found would appear as its raw key, and a text whose amount was not
        // filled in would still hold the place-holder. Both are searched for, since a test for an
        // empty text would notice neither.
        const std::wstring text = objective->GetText();
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find(L"<value>"), std::wstring::npos) << ToNarrow(text);
        EXPECT_EQ(text.find(targets[i].label), std::wstring::npos) << "the label has its text";
    }
    // The classes that read their keys themselves.
    const auto* visitors = dynamic_cast<Visitors*>(objectives[0]);
    ASSERT_TRUE(visitors);
    EXPECT_EQ(visitors->m_specialType, "visitor");
    // Positions 5 to 7 are the three need targets, whose need and threshold are members and not
    // parameters. The cast gives null for another class, so a changed order fails here and not at
    // a wrong read.
    const auto* eating = dynamic_cast<VisitorNeedSatisfaction*>(objectives[5]);
    ASSERT_TRUE(eating);
    EXPECT_EQ(eating->m_need, "eat");
    EXPECT_FLOAT_EQ(eating->m_value, 0.6f);
    const auto* herd = dynamic_cast<AnimalNeedSatisfaction*>(objectives[6]);
    ASSERT_TRUE(herd);
    EXPECT_EQ(herd->m_need, "herdsize");
    EXPECT_FLOAT_EQ(herd->m_value, 0.5f);
    EXPECT_EQ(herd->m_objectKind, "lion");
    const auto* watering = dynamic_cast<PlantNeedSatisfaction*>(objectives[7]);
    ASSERT_TRUE(watering);
    EXPECT_EQ(watering->m_need, "irrigation");
    EXPECT_FLOAT_EQ(watering->m_value, 0.5f);
    EXPECT_EQ(watering->m_objectKind, "all");
    EXPECT_TRUE(errors.empty());
    // A key that could not be read leaves a console line even where the objective's own checks
    // might pass, so the console is searched besides the list of errors.
    for (const std::wstring& line : console)
    {
        EXPECT_EQ(line.find(L"Could not load"), std::wstring::npos) << ToNarrow(line);
    }
}

TEST_F(BundledMissionQuest, TheItemQuestsLoadTheirCommandsAndTexts)
{
    // Commands are listed as type infos in the order in which the quest holds them, so both the
    // classes and their sequence are tested. An empty list demands that the quest has no such
    // commands.
    const struct
    {
        const wchar_t* quest;
        std::vector<const std::type_info*> pre;
        std::vector<const std::type_info*> post;
        std::int32_t objective;
        const wchar_t* shown; // a piece of the objective's text
    } quests[] = {
        {L"mission_market",
         {&typeid(MarketSetEnabled), &typeid(MarketOperation)},
         {&typeid(UnlockAchievement)},
         Animals::kKeywordCode,
         L"Horses"},
        {L"keeper_whistle", {&typeid(ItemGive)}, {}, ItemEquipped::kTypeCode, L"Keeper's whistle"},
        {L"keeper_flu", {&typeid(IntroduceDisease)}, {}, StaffEmployed::kKeywordCode, L"Veterinarian"},
    };
    // Kept outside the loop so that the market quest's figures can be checked after it. The fatal
    // check below catches the case that the loop never met that quest.
    QuestHandle market;
    for (const auto& q : quests)
    {
        SCOPED_TRACE(ToNarrow(q.quest));
        const std::int32_t id = QUESTSYSTEM()->LoadQuestFile(q.quest, L"player", false, L"");
        ASSERT_NE(id, 0);
        const QuestHandle quest = Active(id);
        if (std::wstring(q.quest) == L"mission_market")
        {
            market = quest;
        }
        // Turns a command list into the list of its dynamic types. Because typeid is applied to
        // the object and not to the pointer, it gives the exact class, and a class derived from
        // the expected one would not match.
        const auto classes = [](const std::vector<Command*>& commands)
        {
            std::vector<const std::type_info*> out;
            for (Command* command : commands)
            {
                out.push_back(&typeid(*command));
            }
            return out;
        };
        EXPECT_EQ(classes(quest->GetPreCommands()), q.pre);
        EXPECT_EQ(classes(quest->GetPostCommands()), q.post);
        ASSERT_EQ(quest->GetObjectives().size(), 1u);
        Objective* objective = quest->GetObjectives().front();
        // The item objective is compared by its type code and the others by their keyword code,
        // yet all go through the effective code.
        EXPECT_EQ(objective->GetEffectiveKeywordCode(), q.objective);
        const std::wstring text = objective->GetText();
        EXPECT_EQ(text.find(L"<value>"), std::wstring::npos) << ToNarrow(text);
        EXPECT_NE(text.find(q.shown), std::wstring::npos) << ToNarrow(text);
    }
    ASSERT_TRUE(market);
    // The market operation is the second of the two commands before the quest, hence the last in
    // the list.
    const auto* put = dynamic_cast<MarketOperation*>(market->GetPreCommands().back());
    ASSERT_TRUE(put);
    EXPECT_EQ(put->m_category, "put");
    EXPECT_EQ(put->m_amount, 3);
    EXPECT_EQ(put->m_objectName, L"horse");
}

TEST_F(BundledMissionQuest, TheCampaignLeadsFromMissionToMissionAndHome)
{
    LevelAccess::Table missions;
    ASSERT_TRUE(LevelAccess::ReadAccessFile(BundledDataFolder() + L"\\init\\LevelAccess.ini", missions));
    ASSERT_EQ(missions.size(), 3u);
    // The flags are compared whole, so the first mission is available and nothing more, and the
    // other two start closed. They are opened by the commands checked further down.
    EXPECT_EQ(missions[L"mission1.loc"].flags, LevelAccessBits::kAvailable) << "the first is open";
    EXPECT_EQ(missions[L"mission2.loc"].flags, 0u);
    EXPECT_EQ(missions[L"mission3.loc"].flags, 0u);

    // Each step names the mission that its completion leads to. The last has an empty name and no
    // button for a next mission.
    const struct
    {
        const wchar_t* quest;
        const char* next;
        bool nextButton;
    } campaign[] = {{L"mission1", "mission2.loc", true}, {L"mission2", "mission3.loc", true}, {L"mission3", "", false}};
    // Selecting a folder changes the shared language object, so the folder is selected anew for
    // each question and one lookup does not depend on the one before.
    const auto labelled = [](const wchar_t* folder, const std::wstring& label)
    {
        LANGUAGE()->SelectFolder(folder);
        return LANGUAGE()->HasText(label);
    };
    for (const auto& step : campaign)
    {
        SCOPED_TRACE(ToNarrow(step.quest));
        const std::int32_t id = QUESTSYSTEM()->LoadQuestFile(step.quest, L"player", false, L"");
        ASSERT_NE(id, 0);
        const QuestHandle quest = Active(id);
        EXPECT_EQ(quest->kind, QuestFactory::GetQuestKindCode("primary"));
        EXPECT_GT(quest->aiTimeToLive, 0) << "a time limit";
        // The quest's text is a label key, and this asks whether the key has an entry in the quest
        // folder.
        EXPECT_TRUE(labelled(L"quest", ToWide(quest->text)));
        for (Objective* objective : quest->GetObjectives())
        {
            const std::wstring text = objective->GetText();
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(text.find(L"<value>"), std::wstring::npos) << ToNarrow(text);
        }
        // The time limit offers a restart.
        ASSERT_EQ(quest->GetAbortCommands().size(), 1u);
        // The size check before it makes the index valid. The message's caption and text are keys
        // too, both sought in the messagebox folder.
        const auto* restart = dynamic_cast<RestartMission*>(quest->GetAbortCommands()[0]);
        ASSERT_TRUE(restart);
        EXPECT_TRUE(labelled(L"messagebox", restart->m_caption) && labelled(L"messagebox", restart->m_text));
        // Completed, the next mission is made available and offered; the last leads home only.
        ASSERT_FALSE(quest->GetPostCommands().empty());
        // The offer of the next mission is expected as the last command after completion. Missions
        // with a successor also have the command that opens it, expected as the first.
        const auto* next = dynamic_cast<NextMission*>(quest->GetPostCommands().back());
        ASSERT_TRUE(next);
        EXPECT_EQ(next->m_nextMission, step.next);
        EXPECT_EQ(next->m_nextMissionButton, step.nextButton);
        // The way home is offered after each mission, so the last one differs only in lacking the
        // button for a next mission.
        EXPECT_TRUE(next->m_homeParkButton);
        EXPECT_EQ(next->m_homePark, "freeplay.loc");
        EXPECT_TRUE(labelled(L"messagebox", next->m_caption) && labelled(L"messagebox", next->m_text));
        // The last mission has no successor to open, so its first command is not examined. For the
        // others the opened mission must be the same as the offered one, or the button would lead
        // to a mission that is still closed.
        if (step.nextButton)
        {
            const auto* available = dynamic_cast<SetMissionAvailable*>(quest->GetPostCommands().front());
            ASSERT_TRUE(available);
            EXPECT_EQ(available->m_missionName, step.next);
        }
    }
    // These labels are not reached through the quests loaded above, so their presence in the
    // shipped text is asked for by name.
    for (const wchar_t* label :
         {L"nextmission", L"backtobase", L"cancel", L"mainmenu", L"restart", L"save & exit", L"exit", L"on", L"off"})
    {
        EXPECT_TRUE(labelled(L"global", label)) << ToNarrow(label);
    }
    for (const wchar_t* label : {L"captionexitgame", L"textquit"})
    {
        EXPECT_TRUE(labelled(L"messagebox", label)) << ToNarrow(label);
    }
    EXPECT_TRUE(labelled(L"questobjective", L"day"));
    EXPECT_TRUE(errors.empty());
}
