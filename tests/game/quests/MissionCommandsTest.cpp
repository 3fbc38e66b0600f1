// The mission flow commands against a scripted question: the boxes each asks with their button
// kinds and labels, the answers that restart, lead on, go home or stay, the save before leaving
// that keeps the player in the park when it wrote nothing, and their keys loaded and saved.
#include "MinimalApplication.h"
#include "QuestFixture.h"

#include "base/quest/QuestFactory.h"
#include "base/utils/XMLDocument.h"
#include "game/quests/AppQuestSystemInit.h"
#include "game/quests/MissionCommands.h"
#include "game/quests/QuestObjectiveHooks.h"
#include "game/screens/LevelAccessRecords.h"
#include "game/services/LevelAccess.h"
#include "game/services/LevelSettings.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace
{
// One question as asked: caption, text, the kinds and the labels in one line.
std::vector<std::wstring> g_asked;
std::deque<int> g_answers;
std::vector<std::string> g_states;
int g_saves = 0;
std::wstring g_savedName;

class SavingApplication : public MinimalApplication
{
public:
    std::wstring SaveGame(bool) override
    {
        ++g_saves;
        return g_savedName;
    }
    // A level start without the GUI's load bar ends the program; here it is only counted.
    void Exit(bool, bool, bool) override { ++exits; }
    int exits = 0;
};

class MissionCommandsTest : public QuestFixture
{
protected:
    void SetUp() override
    {
        QuestFixture::SetUp();
        ASSERT_TRUE(RegisterQuestClasses());
        g_asked.clear();
        g_answers.clear();
        g_states.clear();
        g_saves = 0;
        g_savedName.clear();
        SetMissionQuestion(
            [](const std::wstring& caption, const std::wstring& text, std::int32_t k1, std::int32_t k2, std::int32_t k3,
               const std::wstring& l1, const std::wstring& l2, const std::wstring& l3)
            {
                g_asked.push_back(caption + L"|" + text + L"|" + std::to_wstring(k1) + L"," + std::to_wstring(k2) +
                                  L"," + std::to_wstring(k3) + L"|" + l1 + L"," + l2 + L"," + l3);
                if (g_answers.empty())
                {
                    return 0;
                }
                const int answer = g_answers.front();
                g_answers.pop_front();
                return answer;
            });
        QuestObjectiveHooks hooks;
        hooks.requestState = [](const std::string& state, bool campaign)
        {
            g_states.push_back(state + (campaign ? "+campaign" : ""));
            return true;
        };
        QuestObjectiveHooks::Install(hooks);
        // The campaign: the current mission, a next one not yet available and a third one.
        LevelAccess::Table& missions = LEVELACCESS()->Missions();
        missions[L"m1.loc"] = {0, LevelAccessBits::kAvailable};
        missions[L"m2.loc"] = {1, 0};
        missions[L"m3.loc"] = {2, LevelAccessBits::kAvailable};
        LEVELSETTINGS()->locationSource = L"levels\\m1.loc";
    }
    void TearDown() override
    {
        SetMissionQuestion({});
        QuestObjectiveHooks::Reset();
        QuestFixture::TearDown();
    }

    static std::unique_ptr<Command> Make(const std::string& element)
    {
        XMLDocument document;
        if (!document.OpenText("<command>" + element + "</command>\n") || !document.Enter("command"))
        {
            return nullptr;
        }
        return std::unique_ptr<Command>(QuestFactory::CreateCommand(&document));
    }
    static std::unique_ptr<Command> Next(const std::string& name, bool nextButton, bool homeButton)
    {
        return Make("<type.st>nextmission</type.st><text.st>done</text.st><caption.st>won</caption.st><name.st>" +
                    name + "</name.st><homepark.st>home.loc</homepark.st><nextmissionbutton.b>" +
                    (nextButton ? "1" : "0") + "</nextmissionbutton.b><homeparkbutton.b>" + (homeButton ? "1" : "0") +
                    "</homeparkbutton.b>");
    }
    static bool Completed(const wchar_t* mission)
    {
        return (LEVELACCESS()->Missions()[mission].flags & LevelAccessBits::kSolved) != 0;
    }

    SavingApplication application;
};

const wchar_t* const kLeaveQuestion = L"captionexitgame|textquit|8,9,10|save & exit,exit,cancel";
} // namespace

TEST_F(MissionCommandsTest, NextMissionAsksForTheButtonsItHas)
{
    const struct
    {
        bool next;
        bool home;
        std::vector<std::wstring> asked;
    } cases[] = {
        {false, false, {}},
        {true, false, {L"won|done|8,11,9|nextmission,cancel,"}},
        {false, true, {L"won|done|11,8,9|backtobase,cancel,"}},
        {true, true, {L"won|done|8,9,10|nextmission,backtobase,cancel"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.next) + std::to_string(c.home));
        LEVELACCESS()->Missions()[L"m1.loc"].flags = LevelAccessBits::kAvailable;
        g_asked.clear();
        const std::unique_ptr<Command> command = Next("m3.loc", c.next, c.home);
        ASSERT_TRUE(command);
        g_answers = {0};
        EXPECT_TRUE(command->Execute());
        EXPECT_EQ(g_asked, c.asked);
        EXPECT_TRUE(Completed(L"m1.loc")) << "the mission is completed whatever the player answers";
    }
    EXPECT_TRUE(g_states.empty());
    EXPECT_EQ(g_saves, 0);
}

TEST_F(MissionCommandsTest, LeavingTheParkForTheNextMissionOrHome)
{
    const struct
    {
        const char* what;
        const char* next;
        bool homeButton;
        std::deque<int> answers;
        bool result;
        int saves;
        int notStarted;
        std::vector<std::string> states;
    } cases[] = {
        {"cancel in the leave question", "m3.loc", false, {8, 10}, true, 0, 0, {}},
        {"exit to a mission not available", "m2.loc", false, {8, 9}, false, 0, 2, {}},
        {"exit to an unlisted mission", "m9.loc", false, {8, 9}, false, 0, 2, {}},
        {"save & exit, nothing saved", "m3.loc", false, {8, 8}, true, 1, 0, {}},
        {"cancel the next mission", "m3.loc", false, {9}, true, 0, 0, {}},
        {"home park that cannot start", "m3.loc", true, {9, 9}, true, 0, 0, {"mainmenu"}},
        {"home park, cancel", "m3.loc", true, {9, 10}, true, 0, 0, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_asked.clear();
        g_states.clear();
        g_saves = 0;
        const int before = CountConsole(L"Could not start next mission");
        const std::unique_ptr<Command> command = Next(c.next, true, c.homeButton);
        ASSERT_TRUE(command);
        g_answers = c.answers;
        EXPECT_EQ(command->Execute(), c.result);
        // Every answer but "cancel" of the first question asks whether to leave the park.
        ASSERT_EQ(g_asked.size(), c.answers.size());
        if (g_asked.size() == 2)
        {
            EXPECT_EQ(g_asked[1], kLeaveQuestion);
        }
        EXPECT_EQ(g_saves, c.saves);
        EXPECT_EQ(CountConsole(L"Could not start next mission") - before, c.notStarted);
        EXPECT_EQ(g_states, c.states);
        EXPECT_TRUE(Completed(L"m1.loc"));
    }
    EXPECT_EQ(CountConsole(L"The game was not saved: the player stays in the park"), 1);
    EXPECT_EQ(CountConsole(L"FindMapPath for 'm3.loc'"), 0) << "no case started the third mission";
    EXPECT_EQ(LEVELACCESS()->Missions().count(L"home.loc"), 0u) << "the home park never joins the campaign's missions";

    // A save that wrote the game lets the player leave: the available mission is started.
    g_savedName = L"bob\\m1.sav";
    g_answers = {8, 8};
    const std::unique_ptr<Command> command = Next("m3.loc", true, false);
    command->Execute();
    EXPECT_EQ(g_saves, 1);
    EXPECT_EQ(CountConsole(L"FindMapPath for 'm3.loc' failed!"), 1) << "the start went to the level roots";

    // Without access tables (no "LevelAccess.ini" to read) nothing starts and the player stays.
    LEVELACCESS()->ClearTables();
    g_savedName.clear();
    g_states.clear();
    g_answers = {8, 9};
    const int before = CountConsole(L"Could not start next mission");
    EXPECT_FALSE(Next("m3.loc", true, false)->Execute());
    EXPECT_EQ(CountConsole(L"Could not start next mission") - before, 2);
    EXPECT_TRUE(g_states.empty());
}

TEST_F(MissionCommandsTest, RestartMissionAsksForTheMainMenuOrTheSameLevel)
{
    const std::unique_ptr<Command> command =
        Make("<type.st>restartmission</type.st><text.st>lost</text.st><caption.st>over</caption.st>");
    ASSERT_TRUE(command);
    g_answers = {8};
    EXPECT_TRUE(command->Execute());
    EXPECT_EQ(g_asked, std::vector<std::wstring>{L"over|lost|8,11,9|mainmenu,restart,"});
    EXPECT_EQ(g_states, std::vector<std::string>{"mainmenu+campaign"});

    // A listed mission is started again (here it lies in no level root, so the start fails and
    // the player stays).
    g_answers = {9};
    EXPECT_TRUE(command->Execute());
    EXPECT_EQ(CountConsole(L"FindMapPath for 'm1.loc' failed!"), 1);
    EXPECT_EQ(CountDebug(L"RestartMission::Execute: Unknown freeplay map or mission, can't restart"), 1);

    // A free map of the scan is started as a map: it reaches the level start (which, without the
    // GUI's load bar here, fails and asks the program to end).
    folder.Write("levels/forest.loc", "");
    application.SetDataFolders({folder.ProgramPath() + L"\\init"}, {folder.ProgramPath() + L"\\levels"});
    LEVELACCESS()->FreeMaps()[L"forest.loc"] = {0, LevelAccessBits::kAvailable};
    LEVELSETTINGS()->locationSource = L"levels\\forest.loc";
    g_answers = {9};
    EXPECT_TRUE(command->Execute());
    EXPECT_EQ(CountError(L"Could not get Loadbar, App will quit"), 1);
    EXPECT_EQ(application.exits, 1);
    EXPECT_EQ(CountDebug(L"RestartMission::Execute: Unknown freeplay map or mission, can't restart"), 2);

    // Neither a mission nor a free map.
    LEVELSETTINGS()->locationSource = L"levels\\other.loc";
    g_answers = {9};
    EXPECT_TRUE(command->Execute());
    EXPECT_EQ(CountConsole(L"FindMapPath for 'other.loc"), 0);
    EXPECT_EQ(CountDebug(L"RestartMission::Execute: Unknown freeplay map or mission, can't restart"), 3);
    g_answers = {0};
    EXPECT_TRUE(command->Execute());
    EXPECT_EQ(g_states.size(), 1u) << "any other answer does nothing";
}

TEST_F(MissionCommandsTest, KeysLoadInTheirOrderAndComeBackAsSaved)
{
    const std::unique_ptr<Command> next = Next("m3.loc", true, false);
    ASSERT_TRUE(next);
    XMLDocument saved;
    ASSERT_TRUE(saved.SetString("type", "nextmission"));
    ASSERT_TRUE(next->Save(&saved));
    XMLDocument document;
    ASSERT_TRUE(document.OpenText(saved.Tree().WriteText()));
    const std::unique_ptr<Command> copy(QuestFactory::CreateCommand(&document));
    ASSERT_TRUE(copy);
    const auto* a = static_cast<NextMission*>(next.get());
    const auto* b = static_cast<NextMission*>(copy.get());
    EXPECT_EQ(b->m_text, a->m_text);
    EXPECT_EQ(b->m_caption, a->m_caption);
    EXPECT_EQ(b->m_nextMission, "m3.loc");
    EXPECT_EQ(b->m_homePark, "home.loc");
    EXPECT_TRUE(b->m_nextMissionButton);
    EXPECT_FALSE(b->m_homeParkButton);
    EXPECT_EQ(b->m_textFolder, L"quest");

    const std::unique_ptr<Command> restart =
        Make("<type.st>restartmission</type.st><text.st>lost</text.st><caption.st>over</caption.st>");
    XMLDocument restartSaved;
    ASSERT_TRUE(restartSaved.SetString("type", "restartmission"));
    ASSERT_TRUE(restart->Save(&restartSaved));
    XMLDocument restartDocument;
    ASSERT_TRUE(restartDocument.OpenText(restartSaved.Tree().WriteText()));
    const std::unique_ptr<Command> restartCopy(QuestFactory::CreateCommand(&restartDocument));
    ASSERT_TRUE(restartCopy);
    EXPECT_EQ(static_cast<RestartMission*>(restartCopy.get())->m_caption, L"over");

    const struct
    {
        const char* element;
        const wchar_t* message;
    } missing[] = {
        {"<type.st>restartmission</type.st><caption.st>c</caption.st>", L"Could not load text parameter"},
        {"<type.st>restartmission</type.st><text.st>t</text.st>", L"Could not load caption parameter"},
        {"<type.st>nextmission</type.st><text.st>t</text.st><caption.st>c</caption.st>",
         L"Could not load name parameter"},
        {"<type.st>nextmission</type.st><text.st>t</text.st><caption.st>c</caption.st><name.st>n</name.st>",
         L"Could not load homepark parameter"},
        {"<type.st>nextmission</type.st><text.st>t</text.st><caption.st>c</caption.st><name.st>n</name.st>"
         "<homepark.st>h</homepark.st>",
         L"Could not load nextmission button parameter"},
        {"<type.st>nextmission</type.st><text.st>t</text.st><caption.st>c</caption.st><name.st>n</name.st>"
         "<homepark.st>h</homepark.st><nextmissionbutton.b>1</nextmissionbutton.b>",
         L"Could not load homepark button parameter"},
    };
    for (const auto& c : missing)
    {
        SCOPED_TRACE(c.element);
        EXPECT_FALSE(Make(c.element));
        EXPECT_EQ(CountConsole(c.message), 1);
    }
}
