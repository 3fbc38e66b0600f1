// The game's quest registry: which codes create which classes after the start, what the codes
// without a class answer, the random quests' clamp, the GUI observers as objective events and
// the callbacks' answers to a null quest.
#include "QuestFixture.h"
#include "TestQuestClasses.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/gui/components/Manager.h"
#include "base/quest/Objective.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestFactory.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/UserManager.h"
#include "game/quests/AppQuestSystemInit.h"
#include "game/quests/QuestCallbacks.h"
#include "game/services/LevelSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds single objectives and commands from a few XML keys through the factory, so a test can ask
// for a type by its keyword without writing a quest file.
class QuestRegistryTest : public QuestFixture
{
protected:
    // Wraps the keys in an objective element and enters it, so the factory reads them from inside.
    // Null comes back both for XML that does not open and for a type the factory cannot create; a
    // test that expects null therefore also checks the logged text. The caller owns the result.
    std::unique_ptr<Objective> ObjectiveOf(const std::string& type, const std::string& keys)
    {
        XMLDocument document;
        if (!document.OpenText("<objective><type.st>" + type + "</type.st>" + keys + "</objective>") ||
            !document.Enter("objective"))
        {
            return nullptr;
        }
        return std::unique_ptr<Objective>(QuestFactory::CreateObjective(&document, true));
    }
    // Works like ObjectiveOf with a command element, and null has the same two meanings.
    std::unique_ptr<Command> CommandOf(const std::string& type, const std::string& keys)
    {
        XMLDocument document;
        if (!document.OpenText("<command><type.st>" + type + "</type.st>" + keys + "</command>") ||
            !document.Enter("command"))
        {
            return nullptr;
        }
        return std::unique_ptr<Command>(QuestFactory::CreateCommand(&document));
    }
};

TEST_F(QuestRegistryTest, EveryRegisteredCodeCreatesItsClassUnderItsKeyword)
{
    // Empties the registry first, so that a creator registered by an earlier test cannot hide one
    // that AppQuestSystemInit fails to register.
    QuestFactory::ClearCreators();
    ASSERT_TRUE(AppQuestSystemInit());
    const std::int32_t objectives[] = {201, 202, 408, 409, 425, 426, 437, 438, 439,
                                       440, 441, 442, 443, 444, 445, 446, 447};
    for (const std::int32_t code : objectives)
    {
        SCOPED_TRACE(code);
        // Checked before the creation, so a code without a creator ends the test here with its
        // number in the trace.
        ASSERT_TRUE(QuestFactory::HasObjectiveCreator(code));
        std::unique_ptr<Objective> objective(QuestFactory::CreateObjectiveByCode(code));
        ASSERT_NE(objective, nullptr);
        // What the objective saves as its keyword is the code it was registered under.
        EXPECT_EQ(objective->GetEffectiveKeywordCode(), code);
    }
    // For commands the test asks just whether a creator is registered; it builds none of them.
    const std::int32_t commands[] = {502, 503, 101, 102, 109, 118, 504, 107, 108, 505, 507};
    for (const std::int32_t code : commands)
    {
        SCOPED_TRACE(code);
        EXPECT_TRUE(QuestFactory::HasCommandCreator(code));
    }
}

TEST_F(QuestRegistryTest, CodesWithoutAClassGiveTheFactorysText)
{
    QuestFactory::ClearCreators();
    ASSERT_TRUE(AppQuestSystemInit());
    // Objectives and commands have separate registries. Code 101 has no objective class here
    // although it is a registered command, and 202 below is the reverse. A code that gains a class
    // must move from these lists to those of the test above.
    for (const std::int32_t code : {101, 402, 418, 450, 454, 471, 1000, 1101})
    {
        SCOPED_TRACE(code);
        EXPECT_FALSE(QuestFactory::HasObjectiveCreator(code));
    }
    // The keyword is known and resolves to code 418, but no class is registered for it. The
    // factory then returns null and writes one line with the keyword and the code.
    EXPECT_EQ(ObjectiveOf("objectdestroyed", ""), nullptr);
    // One line exactly, although 418 was also asked for in the loop above: HasObjectiveCreator
    // writes nothing.
    EXPECT_EQ(CountDebug(L"No Create function for Objective \"objectdestroyed\" (ObjectiveCode: 418) registered"), 1);
    for (const std::int32_t code : {105, 113, 119, 139, 202, 217, 302, 401, 501, 506, 510, 1000, 1103})
    {
        SCOPED_TRACE(code);
        EXPECT_FALSE(QuestFactory::HasCommandCreator(code));
    }
    EXPECT_EQ(CommandOf("guidisplaynotice", ""), nullptr);
    EXPECT_EQ(CountDebug(L"No Create function for Command \"guidisplaynotice\" (CommandCode: 501) registered"), 1);
}

TEST_F(QuestRegistryTest, TheRandomQuestProbabilityIsClampedToAHundred)
{
    // Values above 100 become 100, as 250 does, and 100 itself, 60 and 0 are kept.
    const struct
    {
        std::uint16_t set;
        std::uint16_t kept;
    } cases[] = {{250, 100}, {100, 100}, {60, 60}, {0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.set);
        // Set before the start function, since that call does the clamping. It runs four times in
        // this test and has to succeed each time.
        LEVELSETTINGS()->randomQuestsProbability = c.set;
        ASSERT_TRUE(AppQuestSystemInit());
        EXPECT_EQ(LEVELSETTINGS()->randomQuestsProbability, c.kept);
    }
}

TEST_F(QuestRegistryTest, TheGuiObserversFulfilTheWaitingObjectives)
{
    // The start function comes before the quests are loaded, because it registers the objective
    // classes the two files name and connects the GUI events to them.
    ASSERT_TRUE(AppQuestSystemInit());
    WriteQuest("press", QuestXml(ListXml("objectivelist", 1,
                                         "<obj0><type.st>guipressbutton</type.st><buttonname.st>ok</buttonname.st>"
                                         "<buttonfolder.st>mainmenu</buttonfolder.st></obj0>")));
    // With containeropen 0 the objective waits for the shop to be closed, so the hidden event
    // fulfils it and the shown event does not.
    WriteQuest("closed", QuestXml(ListXml("objectivelist", 1,
                                          "<obj0><type.st>guicontainerstate</type.st><containername.st>shop</"
                                          "containername.st><containeropen.b>0</containeropen.b></obj0>")));
    StartQuestSystem();
    QuestSystem* quests = QUESTSYSTEM();
    const std::int32_t press = quests->LoadQuestFile(L"press", L"player", true, L"");
    const std::int32_t closed = quests->LoadQuestFile(L"closed", L"player", true, L"");
    // LoadQuestFile answers 0 for a quest it could not load.
    ASSERT_NE(press, 0);
    ASSERT_NE(closed, 0);
    // Looks the quest up again by its id at each check. Both quests have a single objective, so
    // front() is the one meant.
    auto fulfilled = [&](std::int32_t id) { return Active(id)->GetObjectives().front()->IsFullfilled(); };

    gui::Manager* manager = gui::GUIMANAGER();
    // The cases run in order on the same two quests, and the two flags give the state after each
    // event. The first five must change nothing: button, layer and container names have to match
    // whole and with their case, so "OK" is not "ok" and "shops" is not "shop".
    const struct
    {
        const char* what;
        std::function<void()> event;
        bool press;
        bool closed;
    } cases[] = {
        {"another layer", [&] { manager->onButtonClicked->Invoke("ok", "options"); }, false, false},
        {"another case", [&] { manager->onButtonClicked->Invoke("OK", "mainmenu"); }, false, false},
        {"empty names", [&] { manager->onButtonClicked->Invoke("", ""); }, false, false},
        {"shown, not hidden", [&] { manager->onContainerShown->Invoke("shop"); }, false, false},
        {"another container hidden", [&] { manager->onContainerHidden->Invoke("shops"); }, false, false},
        {"the button", [&] { manager->onButtonClicked->Invoke("ok", "mainmenu"); }, true, false},
        {"the container hidden", [&] { manager->onContainerHidden->Invoke("shop"); }, true, true},
        // Once fulfilled, an objective stays so.
        {"shown again", [&] { manager->onContainerShown->Invoke("shop"); }, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.event();
        EXPECT_EQ(fulfilled(press), c.press);
        EXPECT_EQ(fulfilled(closed), c.closed);
    }
}

TEST_F(QuestRegistryTest, TheCallbacksRefuseANullQuest)
{
    EXPECT_FALSE(OnQuestCompleted(QuestHandle()));
    EXPECT_FALSE(OnQuestProgress(QuestHandle()));
    EXPECT_FALSE(OnQuestAborted(QuestHandle()));
    // Returns nothing to compare; the check is that the call survives a null handle.
    OnQuestGiven(QuestHandle());
}

TEST_F(QuestRegistryTest, ACompletedQuestLeavesTheUsersListButNotTheQuestSystem)
{
    ASSERT_TRUE(AppQuestSystemInit());
    WriteQuest("first", QuestXml(ListXml("objectivelist", 1, ObjectiveXml("obj0"))));
    StartQuestSystem();
    GameObjectPtr avatar;
    // The object gets the id 7 that the user's avatar is set to below, so the avatar id refers to
    // an existing object when the quest is added.
    GAMEOBJECTMANAGER()->CreateObject(avatar, L"avatar", L"avatar", 7);
    UserManager* users = USERMANAGER();
    users->SetAvatarId(7);
    std::int32_t id = 0;
    // Writes the new quest's id into the variable passed in. The lines below depend on it, so a
    // failure ends the test.
    ASSERT_TRUE(users->AddQuestEx(L"first", id, true));
    QuestHandle quest = Active(id);
    EXPECT_TRUE(OnQuestCompleted(quest));
    // Completing takes the quest off the user's list, which held this one quest.
    EXPECT_TRUE(users->GetQuestIds().empty());
    // The quest system still finds it by its id, so whoever needs it gone there has to remove it
    // separately.
    EXPECT_TRUE(QUESTSYSTEM()->FindQuest(id, quest));
}

// Objectives that point at the objects of a list, one each in creation order.
std::vector<std::uint32_t> g_pointed;
// The creator function takes no arguments, so the object ids reach the objectives through these
// two globals. Each case must set the list and put this index back to 0 before its quest is
// loaded.
std::size_t g_nextPointed = 0;

// Answers FindObject with an id fixed at construction, so a test decides what each objective of a
// quest points at.
class PointingObjective : public TestObjective
{
public:
    std::uint32_t FindObject() override { return m_object; }
    // Each construction takes the next id of the list, and 0 once the list is used up. One extra
    // objective built in between would shift the ids of all later ones.
    std::uint32_t m_object = g_nextPointed < g_pointed.size() ? g_pointed[g_nextPointed++] : 0;
};

// Sets up the parameters before handing the objective over, since its constructor does not do so
// here. The caller of the factory owns the raw pointer.
Objective* CreatePointing()
{
    auto* objective = new PointingObjective();
    objective->InitParameters();
    return objective;
}

TEST_F(QuestRegistryTest, TheTargetObjectIsTheFirstActiveObjectThatIsNoCamera)
{
    // Takes over the code of the plain test objective, so the objectives written by ObjectiveXml
    // are built as PointingObjective.
    QuestFactory::RegisterObjectiveCreator(kTestObjectiveCode, &CreatePointing);
    auto make = [](std::uint32_t id, bool active, bool camera, bool withCamera)
    {
        GameObjectPtr object(new GameObject(L"thing", L"test"));
        object->SetId(id);
        object->AddBool("active", active);
        // Leaves the flag off the object altogether, which is a different case from a camera flag
        // that is false.
        if (withCamera)
        {
            object->AddBool("camera", camera);
        }
        GAMEOBJECTMANAGER()->AddObject(object);
    };
    // Object 2 is an active camera, 3 is inactive, 4 is active with a false camera flag and 5 is
    // active without the flag. Id 1 is never created.
    make(2, true, true, true);
    make(3, false, false, false);
    make(4, true, false, true);
    make(5, true, false, false);
    // The order of the objectives decides, not the kind of flag: 3, 4, 5 gives 4, because 3 is
    // inactive and 4 comes before 5. If no objective points at a usable object, as with 0, 2, 3,
    // the answer is 0.
    const struct
    {
        std::vector<std::uint32_t> pointed;
        std::uint32_t target;
    } cases[] = {
        // none, a missing object, a camera, an inactive one, then one without camera flag
        {{0, 1, 2, 3, 5}, 5},
        {{3, 4, 5}, 4},
        {{0, 2, 3}, 0},
    };
    for (const auto& c : cases)
    {
        g_pointed = c.pointed;
        g_nextPointed = 0;
        std::string objectives;
        for (std::size_t i = 0; i < c.pointed.size(); ++i)
        {
            objectives += ObjectiveXml("obj" + std::to_string(i));
        }
        WriteQuest("pointing",
                   QuestXml(ListXml("objectivelist", static_cast<std::uint32_t>(c.pointed.size()), objectives)));
        StartQuestSystem(true);
        const std::int32_t id = QUESTSYSTEM()->LoadQuestFile(L"pointing", L"player", true, L"");
        ASSERT_NE(id, 0);
        EXPECT_EQ(FindQuestTargetObject(id), c.target);
        // The next case writes and loads a quest under the same name, so this one is removed
        // first.
        QUESTSYSTEM()->RemoveQuest(id);
    }
    EXPECT_EQ(FindQuestTargetObject(12345), 0u) << "no quest of that id";
}
} // namespace
