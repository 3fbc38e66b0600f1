// Any bytes as a quest file: LoadQuestFile must log and refuse what it cannot use, and whatever
// it gives must check, take an event, save and leave again without leaving a quest, a handler,
// an objective or a command behind. Every class the game has is registered as the game registers
// it; the test classes stand for the rest: one objective with a parameter of every value type
// and one command that gives and removes quests. A small park gives the counting objectives
// something to count: visitors, animals, plants and staff with satisfactions that are NaN, huge,
// negative or missing, a decaying animal, and a skill list longer than its switches. The object
// objectives and commands find variables of every value type, marked objects, a fence ring with
// a gate, a chain off it, NaN positions and a focused object; the item commands and objectives an
// avatar holding one of them and owning another.
#include "TestQuestClasses.h"

#include "base/Application/EventData.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/UserManager.h"
#include "game/quests/AppQuestSystemInit.h"
#include "game/quests/NeedSatisfactionKey.h"
#include "platform/win32/PathResolver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

void QuietFuzzLogs();

namespace
{
std::filesystem::path g_folder;

void RemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
}

// Every satisfaction the objectives may read, at one value: the special words' keys and the
// "sat" keys of the needs.
void SetFuzzSatisfactions(GameObject& object, float value)
{
    for (const char* name : {"satisfaction", "satirrigation", "satherdsize", "satplants", "sattemperature", "satground",
                             "satcleanness", "satdecoration", "animalworld"})
    {
        object.AddFloat(name, value);
    }
    for (const char* need : {"eat", "drink", "watch", "toilet"})
    {
        object.AddFloat(KEYREGISTRY()->GetKeyName(NeedSatisfactionKey(need, nullptr, 0)).c_str(), value);
    }
}

// One variable of every type an object command or comparison names ("v"), lists included, the
// ring flag, a gate, links and a position.
void AddFuzzObjectVariables(GameObject& object, std::size_t i)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    object.AddFloat("v", i == 0 ? nan : static_cast<float>(i));
    object.AddULong("v", static_cast<std::uint32_t>(i));
    object.AddBool("v", i % 2 == 0);
    object.AddLong("v", -static_cast<std::int32_t>(i));
    object.AddUShort("v", 65535);
    object.AddShort("v", -32768);
    object.AddDouble("v", -0.0);
    object.AddChar("v", -128);
    object.AddUChar("v", 255);
    object.AddInt64("v", std::numeric_limits<std::int64_t>::min());
    object.AddString("v", "abc");
    object.AddWString("v", L"abc");
    object.AddFloatList("v", {1.0f, nan});
    object.AddLongList("v", {3, 5, 3});
    object.AddStringList("v", {"a"});
    object.AddWStringList("v", {L"a"});
    object.AddInt64List("v", {});
    object.AddFloat("maxmountedvelocity", i == 0 ? nan : 12.37f * static_cast<float>(i));
    object.AddBool("fence", i != 1);
    object.AddBool("gate", i == 4);
    object.AddULongList("linkedobjects", {});
    object.AddVec3("translation", NiPoint3(i == 5 ? nan : 10.0f * static_cast<float>(i), 0.0f, 0.0f));
    object.AddWString("objectname", L"name");
}

void MakeFuzzPark()
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    for (const KeyId flag : {VISITOR, ANIMAL, STAFF, PLANT, SERVICE})
    {
        manager->AddIndexFlag(flag);
    }
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f, 0.5f, 1.0f};
    std::uint32_t id = 1000;
    for (const char* flag : {"visitor", "animal", "plant", "staff", "service"})
    {
        for (std::size_t i = 0; i <= std::size(values); ++i)
        {
            GameObjectPtr object(new GameObject(i % 2 ? L"lion" : L"palm", L"fuzz"));
            object->SetId(id++);
            object->AddBool(flag, true);
            object->AddBool("active", i != 3);
            object->AddString("kind", i % 2 ? "lion" : "palm");
            object->AddShort("sex", static_cast<std::int16_t>(i % 3));
            object->AddFloat("attractiveness", static_cast<float>(i));
            object->AddWString("objectmarker", L"m");
            object->AddStringList("skilllist", {"feeding", "cleaning", "feeding"});
            object->AddBoolList("skillactivelist", {true});
            if (i < std::size(values))
            {
                SetFuzzSatisfactions(*object, values[i]); // the last one has none
            }
            if (i == 2)
            {
                object->AddLong("aistate", 18); // on its way out
                object->AddLong("aistatetarget", 18);
            }
            AddFuzzObjectVariables(*object, i);
            manager->AddObject(object);
        }
    }
    // A ring of the first four (the second without the flag), the fifth hanging off it.
    for (const auto& [a, b] : {std::pair{1000u, 1001u}, {1001u, 1002u}, {1002u, 1003u}, {1003u, 1000u}, {1004u, 1002u}})
    {
        LinkObjects(a, b);
    }
    FOCUSSYSTEM()->AddFocusObject(1003, CFocusSystemImpl::kMainList, 0);
    // The user's avatar, with an inventory and owned actors, for the item commands and objectives.
    GameObjectPtr avatar(new GameObject(L"avatar", L"avatar"));
    avatar->SetId(id++);
    avatar->AddBool("avatar", true);
    avatar->AddBool("animalowner", true);
    avatar->AddULongList("inventorylist", {1001});
    avatar->AddULongList("useractorlist", {1000});
    manager->AddObject(avatar);
    USERMANAGER()->SetAvatarId(avatar->GetId());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzLogs();
    g_folder = std::filesystem::temp_directory_path() / ("menagerie-questfuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(g_folder / "data" / "quest");
    std::atexit(RemoveFolder);
    // The need objectives read the need tables' keys.
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    MakeFuzzPark();
    QuestSystem* quests = QUESTSYSTEM();
    quests->Initialize({win32::ToProgramPath((g_folder / "data").string())}, false);
    // Every class the game registers; the test classes take the codes the game has no class for.
    AppQuestSystemInit();
    RegisterTestCreators();
    quests->OnQuestCompleted = [](QuestHandle) { return true; };
    quests->OnQuestAborted = [](QuestHandle) { return true; };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path file = g_folder / "data" / "quest" / "fuzz.qst";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    QuestSystem* quests = QUESTSYSTEM();
    const std::int32_t id = quests->LoadQuestFile(L"fuzz", L"u", true, L"");
    if (id != 0)
    {
        TestObjective event;
        quests->DispatchObjectiveEvent(&event);
        QuestHandle quest;
        if (quests->FindQuest(id, quest))
        {
            XMLDocument document;
            if (document.Open(win32::ToProgramPath((g_folder / "saved.qst").string()), XMLDocument::kCreate))
            {
                document.Enter("quest");
                quest->Save(&document, false);
                document.Leave();
                document.Close();
            }
        }
        quest.Release();
        quests->Update(EventData{});
    }
    std::vector<std::int32_t> given;
    for (const auto& entry : quests->GetQuests())
    {
        given.push_back(entry.first);
    }
    for (const std::int32_t active : given)
    {
        quests->RemoveQuest(active);
    }
    if (!quests->GetQuests().empty() || quests->CountObjectiveHandlers() != 0 || TestObjective::alive != 0 ||
        TestCommand::alive != 0)
    {
        std::abort(); // something outlived its quest
    }
    TestCommand::executed.clear();
    return 0;
}
