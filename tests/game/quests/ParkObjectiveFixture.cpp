/*
 * Builds the global state that counting objectives read and turns quest text into objectives.
 * SetUp runs the base fixture first, then loads the labels and code tables, names the indexed
 * flags, installs the hooks and registers the quest classes; TearDown clears hooks and tables
 * before the base fixture goes. A test then fills the manager through Make and gets an objective
 * from Load. RoundTrip sends such an objective through a file and back through the same factory.
 */
#include "ParkObjectiveFixture.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/quest/QuestFactory.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/EconomyHooks.h"
#include "game/objects/AppGameObject.h"
#include "game/quests/AppQuestSystemInit.h"
#include "game/quests/QuestObjectiveHooks.h"

void ParkObjectiveFixture::SetUp()
{
    QuestFixture::SetUp();
    // Columns are separated by tabs, and a row may leave out the plural. Some plurals differ on
    // purpose: "count" adds an exclamation mark in its plural, so a test can see which form was
    // chosen.
    folder.WriteUtf16("text/en.txt",
                      L"folder\tlabel\ttextual\ttextualplural\n"
                      L"global\tall\tAll\n"
                      L"global\tany\tAny\n"
                      L"global\tmale\tMale\n"
                      L"global\tfemale\tFemale\n"
                      L"global\ton\tOn\n"
                      L"global\toff\tOff\n"
                      L"global\tvisitor\tVisitors\n"
                      L"global\tanimal\tAnimals\n"
                      L"global\tplant\tPlants\n"
                      L"questobjective\tcount\t<value> <value>\t<value> <value>!\n"
                      L"questobjective\tcount_all\t<value> of <value>\n"
                      L"questobjective\tcount_male\t<value> male <value>\n"
                      L"questobjective\tamountreached_visitor\tvisitor\tvisitors\n"
                      L"questobjective\tamountreached_plant\tplant\tplants\n"
                      L"questobjective\thappy\tMake <value> <value>happy\tMake <value> <value>all happy\n"
                      L"questobjective\thappy_star\tstars\n"
                      L"questobjective\thappy_animal\tanimal\tanimals\n"
                      L"questobjective\tstaff\t<value> x <value>\n"
                      L"questobjective\tskill\t<value> can <value>\n"
                      L"questobjective\tsat\t<value>% for <value>\n"
                      L"questobjective\tneed\t<value> / <value> / <value>\n"
                      L"visitor\tchild\tChild\tChildren\n"
                      L"animal\\lion\tlion\tLion\tLions\n"
                      L"plant\\palm\tpalm\tPalm\tPalms\n"
                      L"kind\tlion\tLion\tLions\n"
                      L"kind\tpalm\tPalm kind\tPalm kinds\n"
                      L"staff\tkeeper\tKeeper\tKeepers\n"
                      L"skills\tfeeding\tFeeding\n"
                      L"need\twatch\tWatching\n"
                      L"need\therdsize\tHerd size\n"
                      L"need\tirrigation\tWatering\tWaterings\n"
                      L"plant\tall\tPlant\tAll plants\n");
    ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {folder.ProgramPath() + L"\\text"}, false));
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    // The flags are named before a test can make its first object, so each object enters a manager
    // that already indexes them.
    for (const KeyId flag : {VISITOR, ANIMAL, STAFF, PLANT, SERVICE})
    {
        GAMEOBJECTMANAGER()->AddIndexFlag(flag);
    }
    // Only isDead is set; the other hooks stay as a default-built EconomyHooks leaves them.
    EconomyHooks hooks;
    hooks.isDead = [](const GameObjectPtr& object) { return AppGameObject::GetAIState(object); };
    EconomyHooks::Install(hooks);
    RegisterQuestClasses();
}

void ParkObjectiveFixture::TearDown()
{
    EconomyHooks::Reset();
    // SetUp installs nothing here, but a test may, and its hooks must not outlive it.
    QuestObjectiveHooks::Reset();
    NeedCodes::ReleaseTables();
    AnimCodes::ReleaseTables();
    QuestFixture::TearDown();
}

GameObjectPtr ParkObjectiveFixture::Make(const char* flag, const std::wstring& name,
                                         const std::function<void(GameObject&)>& fill)
{
    GameObjectPtr object(new GameObject(name, L"test"));
    // Ids count up from 100 and start again with each test, because GoogleTest builds a new
    // fixture object for each one.
    object->SetId(m_nextId++);
    object->AddBool(flag, true);
    object->AddBool("active", true);
    // An empty std::function throws when called, so the default argument has to be skipped. The
    // fill runs before the object is added, so the manager receives it with its variables
    // complete.
    if (fill)
    {
        fill(*object);
    }
    GAMEOBJECTMANAGER()->AddObject(object);
    return object;
}

void ParkObjectiveFixture::MakeDecaying(GameObject& object)
{
    object.AddLong("aistate", 18);
    object.AddLong("aistatetarget", 18);
}

std::unique_ptr<Objective> ParkObjectiveFixture::Load(const std::string& element, bool definition)
{
    XMLDocument document;
    // The keys are wrapped in an element and that element is entered, so the factory reads them at
    // the level where it stands.
    if (!document.OpenText("<objective>" + element + "</objective>\n") || !document.Enter("objective"))
    {
        return nullptr;
    }
    // The factory hands back a raw pointer, and the caller becomes its owner here.
    return std::unique_ptr<Objective>(QuestFactory::CreateObjective(&document, definition));
}

std::unique_ptr<Objective> ParkObjectiveFixture::RoundTrip(Objective& objective, bool definition)
{
    const std::wstring path = folder.ProgramPath() + L"\\saved.xml";
    {
        // The writing document has its own scope and is closed before the second one opens the
        // same path, so the reader sees the finished file. Each call creates the file anew under
        // the same name.
        XMLDocument document;
        if (!document.Open(path, XMLDocument::kCreate) || !document.Enter("objective") ||
            !objective.Save(&document, definition))
        {
            return nullptr;
        }
        document.Leave();
        document.Close();
    }
    XMLDocument document;
    if (!document.Open(path, XMLDocument::kRead) || !document.Enter("objective"))
    {
        return nullptr;
    }
    return std::unique_ptr<Objective>(QuestFactory::CreateObjective(&document, definition));
}
